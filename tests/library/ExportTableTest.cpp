// The dynamic symbol table of the built libOskaval holds the library's
// export table and nothing else: no instantiation of a standard, Qt or Boost
// template, no helper of the catalogue or the binding. The shipped suite
// library exports its interface, no test hook and no instantiation of a
// standard template; its test variant, which the tests link, exports the
// hooks besides.
#include "ExportTable.h"
#include "ProgramOutput.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// Symbols that the linker itself may define in any shared object.
const std::set<std::string> kToolchainSymbols = {"_init", "_fini", "_edata", "_end", "__bss_start"};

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
            names.insert(export_table::normalisedName(name));
    }
    return names;
}

TEST(ExportTable, LibraryExportsExactlyTheTable)
{
    const std::set<std::string> exported = dynamicExports(OSKAVAL_LIBRARY_FILE);
    for (const std::string& name : export_table::names())
        EXPECT_TRUE(exported.count(name)) << "not exported: " << name;
    for (const std::string& name : exported)
        EXPECT_TRUE(export_table::names().count(name)) << "exported but not in the table: " << name;
}

TEST(ExportTable, SuiteLibraryExportsItsInterfaceAndOnlyTheTestVariantTheHooks)
{
    for (const bool testVariant : {false, true}) {
        const char* const file = testVariant ? OSKAVAL_SUITE_PROBE_FILE : OSKAVAL_SUITE_FILE;
        SCOPED_TRACE(file);
        const std::set<std::string> exported = dynamicExports(file);
        EXPECT_TRUE(exported.count("Logger::getDefaultInstance()"));
        EXPECT_TRUE(exported.count("bootStrapCreate(std::string const&, boost::any const&)"));
        EXPECT_EQ(export_table::hookNames(exported),
                  testVariant ? export_table::suiteHookNames() : std::set<std::string>{});
        EXPECT_EQ(export_table::foreignSuiteExports(exported), std::set<std::string>{});
        // The version script keeps the standard templates that the suite's
        // code instantiated (std::map's tree) local.
        EXPECT_EQ(export_table::standardInstantiations(exported), std::set<std::string>{});
        // What only the tests use is a hook of the test variant, no member of
        // the shipped classes.
        for (const char* member :
             {"ConfigurationManager::removeValue(", "ConfigurationManager::clear(", "Logger::formatDefaultLine("})
            for (const std::string& name : exported)
                EXPECT_NE(name.rfind(member, 0), 0u) << name;
    }
}

}  // namespace
