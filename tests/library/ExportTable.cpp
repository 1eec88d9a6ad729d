#include "ExportTable.h"

namespace export_table {

const std::set<std::string>& names()
{
    // The entries must already be in the form normalisedName() produces, since the tests look
    // names up by exact text and in both directions: a missing or an extra entry fails.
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
    // The search resumes at the replacement, not after it, so overlapping matches are found: "> >
    // >" becomes ">> >" and then ">>>". This ends only because no `to` used here contains its
    // `from`.
    for (std::string::size_type at = text.find(from); at != std::string::npos; at = text.find(from, at))
        text.replace(at, from.size(), to);
}

}  // namespace

std::string normalisedName(std::string name)
{
    // The order matters: the long string type below is matched with ">>" and without the __cxx11
    // namespace, so both must be rewritten first.
    replaceAll(name, "> >", ">>");
    replaceAll(name, "std::__cxx11::", "std::");
    replaceAll(name, "std::basic_string<char, std::char_traits<char>, std::allocator<char>>", "std::string");
    // Erases from the bracket through its closing one: in "f[abi:cxx11]()" the tag starts at 1 and
    // ends at 11, so 11 characters go and "f()" remains.
    for (std::string::size_type at = name.find("[abi:"); at != std::string::npos; at = name.find("[abi:", at))
        name.erase(at, name.find(']', at) + 1 - at);
    return name;
}

namespace {

// The classes of the suite's installed headers that have an out-of-line
// member or a virtual table.
const char* const kSuiteClasses[] = {
    "ConfigurationManager", "ISerializable", "IXMLTool", "Logger", "ServiceOfferingEntity", "UUId", "XMLParseError",
};

bool startsWith(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

// `name` without a leading "typeinfo for ", "typeinfo name for " or "vtable for ".
std::string entity(const std::string& name)
{
    for (const char* prefix : {"typeinfo for ", "typeinfo name for ", "vtable for "})
        if (startsWith(name, prefix))
            return name.substr(std::string(prefix).size());
    return name;
}

bool isSuiteInterface(const std::string& name)
{
    const std::string what = entity(name);
    // If entity() removed nothing, `what` equals `name`; so only the function itself passes, not
    // type information that happens to start alike.
    if (startsWith(what, "bootStrapCreate("))
        return what == name;
    // A bare class name covers "vtable for Logger". Members need the "::", which keeps a class
    // such as LoggerX from passing as Logger, and must carry no prefix, so "typeinfo for
    // Logger::X" is not accepted.
    for (const char* suiteClass : kSuiteClasses)
        if (what == suiteClass || (what == name && startsWith(what, std::string(suiteClass) + "::")))
            return true;
    return false;
}

bool isStandardInstantiation(const std::string& name) { return startsWith(entity(name), "std::"); }

bool isHook(const std::string& name) { return name.find("suite_probe") != std::string::npos; }

}  // namespace

const std::set<std::string>& suiteHookNames()
{
    static const std::set<std::string> hooks = {
        "suite_probe::counts",           "suite_probe::resetCounts",        "suite_probe::setConfigurationFault",
        "suite_probe::setToolFactory",   "suite_probe::clearConfiguration", "suite_probe::removeConfigurationValue",
        "suite_probe::formatDefaultLine"};
    return hooks;
}

std::set<std::string> hookNames(const std::set<std::string>& exported)
{
    std::set<std::string> hooks;
    for (const std::string& name : exported)
        if (isHook(name))
            hooks.insert(name.substr(0, name.find('(')));
    return hooks;
}

std::set<std::string> foreignSuiteExports(const std::set<std::string>& exported)
{
    std::set<std::string> foreign;
    for (const std::string& name : exported)
        if (!isHook(name) && !isSuiteInterface(name) && !isStandardInstantiation(name))
            foreign.insert(name);
    return foreign;
}

std::set<std::string> standardInstantiations(const std::set<std::string>& exported)
{
    std::set<std::string> standard;
    for (const std::string& name : exported)
        if (isStandardInstantiation(name))
            standard.insert(name);
    return standard;
}

}  // namespace export_table
