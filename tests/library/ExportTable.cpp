#include "ExportTable.h"

namespace export_table {

const std::set<std::string>& names()
{
    static const std::set<std::string> table = {
        "Oskaval::Oskaval()",
        "Oskaval::~Oskaval()",
        "Oskaval::getServiceOfferings()",
        "Oskaval::getServiceOfferingEntity(UUId const&, ServiceOfferingEntity&)",
        "Oskaval::getUpdatePath(std::string&)",
        "Oskaval::readDirectoryFileNames(std::string const&, std::string const&)",
        "Oskaval::isValid(std::string)",
        "Oskaval::createServiceOfferingEntity(QString const&, ServiceOfferingEntity&)",
        "Singleton<Oskaval>::instance()",
        "Singleton<Oskaval>::Singleton()",
        "Singleton<Oskaval>::~Singleton()",
        "Singleton<Oskaval>::m_instance",
        "Singleton<Oskaval>::m_mutex",
        "ServiceOfferingEntity::getSerializableType() const",
        "UnencodedString::UnencodedString(UnencodedString const&)",
        "UnencodedString::~UnencodedString()",
        "UnencodedString::operator=(UnencodedString const&)",
    };
    return table;
}

namespace {

void replaceAll(std::string& text, const std::string& from, const std::string& to)
{
    for (std::string::size_type at = text.find(from); at != std::string::npos; at = text.find(from, at))
        text.replace(at, from.size(), to);
}

}  // namespace

std::string normalisedName(std::string name)
{
    replaceAll(name, "> >", ">>");
    replaceAll(name, "std::__cxx11::", "std::");
    replaceAll(name, "std::basic_string<char, std::char_traits<char>, std::allocator<char>>", "std::string");
    for (std::string::size_type at = name.find("[abi:"); at != std::string::npos; at = name.find("[abi:", at))
        name.erase(at, name.find(']', at) + 1 - at);
    return name;
}

}  // namespace export_table
