// The built liboskavalc as a file: its SONAME, and an export table of the
// C interface's functions and nothing else, as its two table files list
// them.
#include "ProgramOutput.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The names of the defined dynamic symbols of the library.
std::set<std::string> exportedNames()
{
    std::set<std::string> names;
    for (const std::string& line : linesOf(programOutput(OSKAVAL_NM, {"-D", "--defined-only", OSKAVAL_C_LIBRARY_FILE}))) {
        // "ADDRESS TYPE NAME"
        std::istringstream fields(line);
        std::string address, type, name;
        fields >> address >> type >> name;
        names.insert(name);
    }
    return names;
}

// The interface's functions, shipped ones first; only ever appended to.
const std::vector<std::string> kFunctions = {
    "oskaval_set_var_path", "oskaval_list", "oskaval_offerings_count", "oskaval_offerings_application_id",
    "oskaval_offerings_version", "oskaval_offerings_free", "oskaval_lookup", "oskaval_set_log_handler",
    "oskaval_result_name", "oskaval_version",
    // 1.1.1: the version number and the verdicts.
    "oskaval_version_number", "oskaval_check_file", "oskaval_verdict_result", "oskaval_verdict_code",
    "oskaval_verdict_line", "oskaval_verdict_column", "oskaval_verdict_message", "oskaval_verdict_application_id",
    "oskaval_verdict_version", "oskaval_verdict_warnings_count", "oskaval_verdict_warning_code",
    "oskaval_verdict_warning_message", "oskaval_verdict_free",
};

// The names a table file lists, in its order: the lines that hold nothing
// but an oskaval_ name (the .def's "    NAME", the version script's
// "    NAME;").
std::vector<std::string> namesListedIn(const std::string& file)
{
    std::ifstream in(file);
    EXPECT_TRUE(in) << file;
    std::vector<std::string> names;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string word, rest;
        fields >> word;
        if (fields >> rest || word.rfind("oskaval_", 0) != 0)
            continue;
        if (word.back() == ';')
            word.pop_back();
        names.push_back(word);
    }
    return names;
}

TEST(CExportsTest, OnlyTheInterfacesFunctionsAreExported)
{
    EXPECT_EQ(exportedNames(), std::set<std::string>(kFunctions.begin(), kFunctions.end()));
}

// The Windows DLL's table (and the MSVC import library made from it) and
// the version script list the same functions in the same order.
TEST(CExportsTest, TheExportTablesListEveryFunction)
{
    EXPECT_EQ(namesListedIn(OSKAVAL_C_SOURCE_DIR "/OskavalC.def"), kFunctions);
    EXPECT_EQ(namesListedIn(OSKAVAL_C_SOURCE_DIR "/exports.map"), kFunctions);
}

TEST(CExportsTest, TheSonameIsItsOwn)
{
    const std::string dynamic = programOutput(OSKAVAL_READELF, {"-d", OSKAVAL_C_LIBRARY_FILE});
    EXPECT_NE(dynamic.find("Library soname: [liboskavalc.so.1]"), std::string::npos) << dynamic;
}

}  // namespace
