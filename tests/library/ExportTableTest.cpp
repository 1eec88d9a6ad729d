// The dynamic symbol table of the built libOskaval holds the library's
// export table and nothing else: no instantiation of a standard, Qt or Boost
// template, no helper of the catalogue or the binding.
#include "ProgramOutput.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// The table, as `nm -D --defined-only -C` spells it after normalisedName().
const std::set<std::string> kExports = {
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

// Symbols that the linker itself may define in any shared object.
const std::set<std::string> kToolchainSymbols = {"_init", "_fini", "_edata", "_end", "__bss_start"};

void replaceAll(std::string& text, const std::string& from, const std::string& to)
{
    for (std::string::size_type at = text.find(from); at != std::string::npos; at = text.find(from, at))
        text.replace(at, from.size(), to);
}

// The demangled name with std::string spelled short, without ABI tags such as
// "[abi:cxx11]" and with "> >" written as ">>" whichever way the demangler
// writes them, so the list above holds on either libstdc++ ABI.
std::string normalisedName(std::string name)
{
    replaceAll(name, "> >", ">>");
    replaceAll(name, "std::__cxx11::", "std::");
    replaceAll(name, "std::basic_string<char, std::char_traits<char>, std::allocator<char>>", "std::string");
    for (std::string::size_type at = name.find("[abi:"); at != std::string::npos; at = name.find("[abi:", at))
        name.erase(at, name.find(']', at) + 1 - at);
    return name;
}

// The names of the defined dynamic symbols of `library`, normalised. Each nm
// line reads "<value> <type> <name>"; a symbol version, if shown, follows '@'.
std::set<std::string> dynamicExports(const std::string& library)
{
    std::set<std::string> names;
    for (const std::string& line : linesOf(programOutput(OSKAVAL_NM, {"-D", "--defined-only", "-C", library}))) {
        const std::string::size_type type = line.find(' ');
        if (type == std::string::npos || line.size() < type + 3)
            continue;
        std::string name = line.substr(type + 3);
        const std::string::size_type version = name.find('@');
        if (version != std::string::npos)
            name.erase(version);
        if (!kToolchainSymbols.count(name))
            names.insert(normalisedName(name));
    }
    return names;
}

TEST(ExportTable, LibraryExportsExactlyTheTable)
{
    const std::set<std::string> exported = dynamicExports(OSKAVAL_LIBRARY_FILE);
    for (const std::string& name : kExports)
        EXPECT_TRUE(exported.count(name)) << "not exported: " << name;
    for (const std::string& name : exported)
        EXPECT_TRUE(kExports.count(name)) << "exported but not in the table: " << name;
}

}  // namespace
