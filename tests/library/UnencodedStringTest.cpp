// UnencodedString is a plain value: copies and assignments hold texts of
// their own, byte for byte equal to the source.
#include <UnencodedString.h>

#include <gtest/gtest.h>

#include <string>

namespace {

UnencodedString withText(const std::string& text)
{
    UnencodedString value;
    value.m_value = text;
    return value;
}

class UnencodedStringCopy : public ::testing::TestWithParam<std::string> {};

TEST_P(UnencodedStringCopy, CopyIsEqualAndIndependent)
{
    UnencodedString source = withText(GetParam());
    UnencodedString copy(source);
    EXPECT_EQ(copy.m_value, GetParam());

    copy.m_value += "x";
    source.m_value.insert(0, "y");
    EXPECT_EQ(copy.m_value, GetParam() + "x");
    EXPECT_EQ(source.m_value, "y" + GetParam());
}

TEST_P(UnencodedStringCopy, AssignmentIsEqualAndIndependent)
{
    UnencodedString source = withText(GetParam());
    UnencodedString target = withText("an earlier text, long enough to live on the heap");
    UnencodedString& result = (target = source);
    EXPECT_EQ(&result, &target);
    EXPECT_EQ(target.m_value, GetParam());

    target.m_value += "x";
    EXPECT_EQ(source.m_value, GetParam());
}

TEST_P(UnencodedStringCopy, SelfAssignmentKeepsTheText)
{
    UnencodedString value = withText(GetParam());
    UnencodedString& alias = value;
    value = alias;
    EXPECT_EQ(value.m_value, GetParam());
}

// Empty, short, longer than any small-string buffer, and bytes that are no
// valid text in any encoding, a NUL among them: all are kept as they are.
const char* const kTextNames[] = {"Empty", "Short", "Long", "RawBytes"};

std::string textName(const ::testing::TestParamInfo<std::string>& info) { return kTextNames[info.index]; }

INSTANTIATE_TEST_SUITE_P(Texts, UnencodedStringCopy,
                         ::testing::Values(std::string(), std::string("LIVEUPDATE"), std::string(64, 'a'),
                                           std::string("\xff\xfe\0\x80 caf\xe9", 9)),
                         textName);

}  // namespace
