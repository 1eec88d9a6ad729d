#include "catalogue/ErrorLine.h"

#include <gtest/gtest.h>

TEST(ErrorLineTest, HeadsTheLineWithTheSourceBaseName)
{
    struct Case {
        const char* path;
        const char* base;
    };
    const Case cases[] = {
        {"/home/build/src/catalogue/Oskaval.cpp", "Oskaval.cpp"},
        {"C:\\build\\src\\catalogue\\Oskaval.cpp", "Oskaval.cpp"},
        {"src\\catalogue/Oskaval.cpp", "Oskaval.cpp"},
        {"Oskaval.cpp", "Oskaval.cpp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_STREQ(oskaval::sourceBaseName(c.path), c.base);
    }
    EXPECT_EQ(oskaval::composeErrorLine("Oskaval.cpp", 131, "LIVEUPDATE: x"), "Oskaval.cpp[131] -> LIVEUPDATE: x");
}
