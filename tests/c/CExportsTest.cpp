// The built liboskavalc as a file: its SONAME, and an export table of the
// C interface's functions and nothing else, as its two table files list
// them.
#include "InterfaceFunctions.h"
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
    for (const std::string& line :
         linesOf(programOutput(OSKAVAL_NM, {"-D", "--defined-only", OSKAVAL_C_LIBRARY_FILE}))) {
        // "ADDRESS TYPE NAME"
        std::istringstream fields(line);
        std::string address, type, name;
        fields >> address >> type >> name;
        names.insert(name);
    }
    return names;
}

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
    EXPECT_EQ(exportedNames(), std::set<std::string>(kInterfaceFunctions.begin(), kInterfaceFunctions.end()));
}

// The Windows DLL's table (and the MSVC import library made from it) and
// the version script list the same functions in the same order.
TEST(CExportsTest, TheExportTablesListEveryFunction)
{
    EXPECT_EQ(namesListedIn(OSKAVAL_C_SOURCE_DIR "/OskavalC.def"), kInterfaceFunctions);
    EXPECT_EQ(namesListedIn(OSKAVAL_C_SOURCE_DIR "/exports.map"), kInterfaceFunctions);
}

TEST(CExportsTest, TheSonameIsItsOwn)
{
    const std::string dynamic = programOutput(OSKAVAL_READELF, {"-d", OSKAVAL_C_LIBRARY_FILE});
    EXPECT_NE(dynamic.find("Library soname: [liboskavalc.so.1]"), std::string::npos) << dynamic;
}

}  // namespace
