/*
 * Checks that a UUId keeps whatever text it is given, with no parsing or normalizing, and that ==
 * folds the case of ASCII letters alone, in either operand order.
 */
#include <UUId.h>

#include <gtest/gtest.h>

TEST(UUIdTest, KeepsItsTextExactly)
{
    UUId id("{Not a UUID}");
    EXPECT_EQ(id.getValue(), "{Not a UUID}");
    id.setValue("");
    EXPECT_EQ(id.getValue(), "");
    EXPECT_EQ(UUId().getValue(), "");
}

TEST(UUIdTest, ComparesAsciiLettersWithoutRegardToCase)
{
    struct Case {
        const char* left;
        const char* right;
        bool equal;
    };
    // In the fourth pair the right text is a prefix of the left, so length counts. The last three
    // differ by 0x20 in one byte, as 'A' and 'a' do ('@' is 0x40, '`' is 0x60); ignoring that bit
    // everywhere would equate them.
    const Case cases[] = {
        {"6f9619ff-8b86-d011-b42d-00c04fc964ff", "6f9619ff-8b86-d011-b42d-00c04fc964ff", true},
        {"6F9619FF-8B86-D011-B42D-00C04FC964FF", "6f9619ff-8b86-d011-b42d-00c04fc964ff", true},
        {"6f9619ff-8b86-d011-b42d-00c04fc964ff", "6f9619ff-8b86-d011-b42d-00c04fc964fe", false},
        {"6f9619ff-8b86-d011-b42d-00c04fc964ff", "6f9619ff-8b86-d011-b42d-00c04fc964f", false},
        {"", "", true},
        {"ab.xml", "AB.XML", true},
        {"\xc3\xa9", "\xc3\x89", false},  // only ASCII letters fold
        {"@", "`", false},                // neighbours of the letter ranges do not fold
        {"[", "{", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.left) + " vs " + c.right);
        EXPECT_EQ(UUId(c.left) == UUId(c.right), c.equal);
        EXPECT_EQ(UUId(c.right) == UUId(c.left), c.equal);
    }
}
