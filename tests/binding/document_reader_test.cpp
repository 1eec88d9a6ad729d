/*
 * Checks how XMLDocumentReader converts values, counts its reads and judges a document at
 * finish(), with a scripted tool in place of a real XML parser. Each test fills a ToolScript with
 * the answers, puts it in force through a ToolFactoryScope and then builds the reader, so the
 * scope must come first. Where the dialogue with the tool matters, the test inspects the calls
 * recorded in the script.
 */
#include "RecordingTool.h"

#include "binding/XMLDocumentReader.h"

#include <gtest/gtest.h>

#include <climits>
#include <locale>
#include <optional>
#include <sstream>

using oskaval::XMLDocumentReader;

namespace {

// Digits grouped by threes with a comma, as many locales write numbers.
struct GroupingDigits : std::numpunct<char> {
    char do_thousands_sep() const override { return ','; }
    // Group sizes are char values, not digits: "\3" means three, whereas the character '3' would
    // mean groups of 51.
    std::string do_grouping() const override { return "\3"; }
};

}  // namespace

TEST(DocumentReaderTest, ConvertsUnsignedNumbers)
{
    struct Case {
        const char* name;
        std::optional<std::string> text;  // none: the value is absent
        bool result;
        unsigned int value;
        int found, missing, invalid;
    };
    // The counters overlap: text that is present but does not convert counts as found and as
    // invalid, so "42a" gives 1, 0, 1. Only an absent value counts as missing.
    const Case cases[] = {
        {"digits", "42", true, 42, 1, 0, 0},
        {"leading zeros", "00042", true, 42, 1, 0, 0},
        {"leading blank", " 7", true, 7, 1, 0, 0},
        {"trailing blank", "42 ", false, 0, 1, 0, 1},
        {"letter after digits", "42a", false, 0, 1, 0, 1},
        {"empty text", "", false, 0, 1, 0, 1},
        {"largest", "4294967295", true, UINT_MAX, 1, 0, 0},
        {"beyond 32 bits", "4294967296", false, 0, 1, 0, 1},
        {"absent", std::nullopt, false, 0, 0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ToolScript script;
        if (c.text)
            script.values["N"] = *c.text;
        ToolFactoryScope factory(script);
        XMLDocumentReader reader(false, "<doc/>", "serviceOffering", boost::any(0));
        // No case expects 12345, so a reader that left the variable alone on failure would be
        // caught: a failed number read must store 0.
        unsigned int out = 12345;
        EXPECT_EQ(reader.readValue("N", out), c.result);
        EXPECT_EQ(out, c.value);
        EXPECT_EQ(reader.foundCount(), c.found);
        EXPECT_EQ(reader.missingCount(), c.missing);
        EXPECT_EQ(reader.invalidCount(), c.invalid);
    }
}

// Plain digits are converted without the stream, and every text comes out
// exactly as a stream's extraction of an unsigned int reads it, also in a
// locale that groups digits.
TEST(DocumentReaderTest, ConvertsAsTheStreamReads)
{
    const std::string texts[] = {"0",
                                 "7",
                                 "00042",
                                 "0000000000004294967295",
                                 "4294967295",
                                 "4294967296",
                                 "99999999999999999999",
                                 "1,000",
                                 "1.000",
                                 "+5",
                                 "-5",
                                 "-0",
                                 " 7",
                                 "\t7",
                                 "7 ",
                                 ""};
    // The locale owns the facet by reference count and deletes it with its last copy.
    const std::locale locales[] = {std::locale::classic(), std::locale(std::locale::classic(), new GroupingDigits)};
    for (const std::locale& locale : locales) {
        // A stream takes the global locale when it is constructed, so the change must precede both
        // the comparison stream and the reader.
        const std::locale previous = std::locale::global(locale);
        for (const std::string& text : texts) {
            SCOPED_TRACE("\"" + text + "\"");
            std::stringstream stream(text);
            unsigned int expected = 0;
            stream >> expected;
            // The whole text must be consumed. Classic "1,000" stops at the comma with 1 read and
            // fails here; with grouping it converts to 1000. fail() is tested first because peek()
            // at the end of the stream can itself set the fail bit.
            const bool converts = !stream.fail() && stream.peek() == std::char_traits<char>::eof();

            ToolScript script;
            script.values["N"] = text;
            ToolFactoryScope factory(script);
            XMLDocumentReader reader(false, "<doc/>", "serviceOffering", boost::any(0));
            unsigned int out = 12345;
            EXPECT_EQ(reader.readValue("N", out), converts);
            // A failed extraction may leave something other than 0 in `expected`, such as the
            // largest value for 4294967296, so failures are compared with 0 instead.
            EXPECT_EQ(out, converts ? expected : 0u);
            EXPECT_EQ(reader.invalidCount(), converts ? 0 : 1);
        }
        // Restored so that later tests do not run with grouped digits.
        std::locale::global(previous);
    }
}

// One reader serves both reads, so an error state left behind by "x" would make the valid "5"
// fail.
TEST(DocumentReaderTest, ConversionsDoNotCarryOver)
{
    ToolScript script;
    script.values = {{"bad", "x"}, {"good", "5"}};
    ToolFactoryScope factory(script);
    XMLDocumentReader reader(false, "", "serviceOffering", boost::any(0));
    unsigned int out = 0;
    EXPECT_FALSE(reader.readValue("bad", out));
    EXPECT_TRUE(reader.readValue("good", out));
    EXPECT_EQ(out, 5u);
}

// Unlike an absent number, which becomes 0, an absent text keeps what the caller had.
TEST(DocumentReaderTest, AbsentTextIsLeftAlone)
{
    ToolScript script;
    ToolFactoryScope factory(script);
    XMLDocumentReader reader(false, "", "serviceOffering", boost::any(0));
    std::string out = "kept";
    EXPECT_FALSE(reader.readValue("T", out));
    EXPECT_EQ(out, "kept");
    EXPECT_EQ(reader.missingCount(), 1);
}

TEST(DocumentReaderTest, LenientFinishAsksTheToolNothing)
{
    // Declared outside the block so that it outlives the reader and can still be checked for the
    // final "delete".
    ToolScript script;
    {
        ToolFactoryScope factory(script);
        XMLDocumentReader reader(false, "", "serviceOffering", boost::any(0));
        unsigned int out;
        reader.readValue("absent", out);
        EXPECT_TRUE(reader.finish());
    }
    // A lenient finish() succeeds despite the missing value, and neither "count" nor "root"
    // appears.
    EXPECT_EQ(script.calls, (std::vector<std::string>{"factory", "value:absent", "delete"}));
}

TEST(DocumentReaderTest, StrictFinishDemandsAnExactDocument)
{
    struct Case {
        const char* name;
        std::string root;
        int valueCount;
        bool result;
    };
    // One value is read in each case, so a count of 1 matches and a count of 2 means the document
    // holds a value nobody read.
    const Case cases[] = {
        {"exact", "serviceOffering", 1, true},
        {"one value more", "serviceOffering", 2, false},
        {"another root", "offering", 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ToolScript script;
        script.values["N"] = "1";
        script.rootName = c.root;
        script.valueCount = c.valueCount;
        ToolFactoryScope factory(script);
        XMLDocumentReader reader(true, "", "serviceOffering", boost::any(0));
        unsigned int out;
        reader.readValue("N", out);
        EXPECT_EQ(reader.finish(), c.result);
        // Both questions are asked even when the count already disagrees. The reader is still
        // alive here, so "delete" is not yet among the calls.
        EXPECT_EQ(std::vector<std::string>(script.calls.end() - 2, script.calls.end()),
                  (std::vector<std::string>{"count", "root"}));
    }
}

TEST(DocumentReaderTest, StrictFinishFailsOnAbsentOrInvalidValues)
{
    // The empty string stands for an absent value: it is never put into the script.
    for (const char* text : {"", "x"}) {
        SCOPED_TRACE(text);
        ToolScript script;
        // For "x" the count agrees with the one value found, so the refusal there does not come
        // from a count mismatch.
        script.valueCount = 1;
        if (*text)
            script.values["N"] = text;
        ToolFactoryScope factory(script);
        XMLDocumentReader reader(true, "", "serviceOffering", boost::any(0));
        unsigned int out;
        reader.readValue("N", out);
        EXPECT_FALSE(reader.finish());
    }
}

TEST(DocumentReaderTest, AttributesAreReadOnlyAfterASuccessfulRead)
{
    ToolScript script;
    script.values["T"] = "t";
    ToolFactoryScope factory(script);
    XMLDocumentReader reader(false, "", "serviceOffering", boost::any(0));
    std::map<std::string, std::string> attributes;
    std::string out;
    EXPECT_TRUE(reader.readValueWithAttributes("T", out, attributes));
    EXPECT_FALSE(reader.readValueWithAttributes("absent", out, attributes));
    // Attributes are requested once for the value that was read and not at all for the absent one.
    EXPECT_EQ(std::count(script.calls.begin(), script.calls.end(), "attributes:T"), 1);
    EXPECT_EQ(std::count(script.calls.begin(), script.calls.end(), "attributes:absent"), 0);
}
