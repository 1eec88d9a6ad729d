/*
 * Pins the exact text of the logged error lines, "base[line] -> message", so that a change in
 * wording, number or path trimming shows up here.
 */
#include "catalogue/ErrorLine.h"

#include <gtest/gtest.h>

TEST(ErrorLineTest, HeadsTheLineWithTheSourceBaseName)
{
    struct Case {
        const char* path;
        const char* base;
    };
    // The cut falls after the last separator of either kind, so "src\catalogue/Oskaval.cpp" gives
    // "Oskaval.cpp", and a path with no separator comes back whole.
    const Case cases[] = {
        {"/home/build/src/catalogue/Oskaval.cpp", "Oskaval.cpp"},
        {"C:\\build\\src\\catalogue\\Oskaval.cpp", "Oskaval.cpp"},
        {"src\\catalogue/Oskaval.cpp", "Oskaval.cpp"},
        {"Oskaval.cpp", "Oskaval.cpp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Compares characters; EXPECT_EQ on C strings would compare pointers.
        EXPECT_STREQ(oskaval::sourceBaseName(c.path), c.base);
    }
    EXPECT_EQ(oskaval::composeErrorLine("Oskaval.cpp", 131, "LIVEUPDATE: x"), "Oskaval.cpp[131] -> LIVEUPDATE: x");
}

// The three lines, as the manager logs them and the tool repeats them.
TEST(ErrorLineTest, TheThreeLinesHaveTheirNumbersAndMessages)
{
    EXPECT_EQ(oskaval::updatePathErrorLine(), "Oskaval.cpp[103] -> LIVEUPDATE: Error retrieving UpdatePath");
    EXPECT_EQ(oskaval::notFoundErrorLine(),
              "Oskaval.cpp[131] -> LIVEUPDATE: The file update file does not exist or it is corrupted");
    EXPECT_EQ(oskaval::cannotOpenErrorLine("/v/updateinfo/a b.xml"),
              "Oskaval.cpp[213] -> LIVEUPDATE: The file /v/updateinfo/a b.xml can't be open");
}
