// The built liboskavalc as a file: its SONAME, and an export table of the
// C interface's functions and nothing else.
#include "ProgramOutput.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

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

TEST(CExportsTest, OnlyTheInterfacesFunctionsAreExported)
{
    const std::set<std::string> expected = {
        "oskaval_set_var_path", "oskaval_list", "oskaval_offerings_count", "oskaval_offerings_application_id",
        "oskaval_offerings_version", "oskaval_offerings_free", "oskaval_lookup", "oskaval_set_log_handler",
        "oskaval_result_name", "oskaval_version",
    };
    EXPECT_EQ(exportedNames(), expected);
}

TEST(CExportsTest, TheSonameIsItsOwn)
{
    const std::string dynamic = programOutput(OSKAVAL_READELF, {"-d", OSKAVAL_C_LIBRARY_FILE});
    EXPECT_NE(dynamic.find("Library soname: [liboskavalc.so.1]"), std::string::npos) << dynamic;
}

}  // namespace
