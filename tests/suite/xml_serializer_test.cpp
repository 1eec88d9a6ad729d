// Tests of the XML serializer: bootStrapCreate() and the tool it returns.
#include <IXMLTool.h>
#include <SuiteProbe.h>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

// Takes ownership of the raw pointer at once, so the tool is deleted even when a failed ASSERT
// leaves the test early. An XMLParseError passes through to the caller, which the tests of
// malformed input rely on.
std::unique_ptr<IXMLTool> parse(const std::string& document)
{
    return std::unique_ptr<IXMLTool>(bootStrapCreate(document, boost::any(0)));
}

using Value = std::pair<bool, std::string>;
// The flag alone tells "no value" from an empty one: <Empty/> gives {true, ""}, which must not
// compare equal to this.
const Value kAbsent{false, ""};

// One document that exercises every kind of lookup.
const char kCatalog[] = R"(<?xml version="1.0"?>
<catalog kind="test" note="a &amp; b &#x26; c">
  <Title>Alpha &amp; &lt;Beta&gt; &#x41;&#66;</Title>
  <Entry id="first"><Name>one</Name><Empty/></Entry>
  <Entry id="second"><Name>two</Name><Extra>x</Extra></Entry>
  <Mixed>head<!-- a note -->tail<Child>c</Child> end</Mixed>
  <Raw><![CDATA[<not> & markup]]></Raw>
  <Unicode>h&#xE9;llo )"
                        "\xC3\xBC"
                        R"(</Unicode>
</catalog>
)";

// GoogleTest builds a new fixture for each test, so no two tests share a tool. If kCatalog failed
// to parse, the exception would leave the fixture's constructor and fail the test before its body
// ran.
class CatalogTest : public ::testing::Test {
protected:
    std::unique_ptr<IXMLTool> tool = parse(kCatalog);
};

// Paths start below the root and separate names with one backslash, written as two in C++. A plain
// path yields a value only for an element without child elements; a last component of __nonevalue
// yields the element's own direct text even when it has children, but still needs the element to
// exist.
TEST_F(CatalogTest, ValuesByPath)
{
    // Each step settles on the first element of that name and does not go back: Entry\Extra stops
    // at the entry with id "first", which has no Extra, although the second has one. In Title the
    // references &#x41; and &#66; are hexadecimal 41 and decimal 66, hence "AB".
    const struct {
        const char* path;
        Value expected;
    } cases[] = {
        {"Title", {true, "Alpha & <Beta> AB"}},
        {"Title\\__nonevalue", {true, "Alpha & <Beta> AB"}},
        {"Entry\\Name", {true, "one"}},  // the first Entry wins
        {"Entry\\Empty", {true, ""}},
        {"Entry\\Extra", kAbsent},  // only in the second Entry
        {"Entry", kAbsent},         // has child elements
        {"Entry\\__nonevalue", {true, ""}},
        {"Mixed", kAbsent},
        {"Mixed\\__nonevalue", {true, "headtail end"}},  // comment and child skipped
        {"Mixed\\Child", {true, "c"}},
        {"Raw", {true, "<not> & markup"}},
        {"Unicode", {true, "h\xC3\xA9llo \xC3\xBC"}},
        {"", kAbsent},  // the root has child elements
        {"Missing", kAbsent},
        {"Missing\\__nonevalue", kAbsent},
        {"Entry\\Missing\\__nonevalue", kAbsent},
        {"Title\\Below", kAbsent},
        {"title", kAbsent},    // names are case-sensitive
        {"\\Title", kAbsent},  // an empty component names nothing
        {"Entry\\\\Name", kAbsent},
        {"Title\\", kAbsent},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(tool->getElementValue(c.path), c.expected);
    }
}

// Existence is a weaker condition than having a value: Entry is found here although
// getElementValue("Entry") is absent. The empty path names the root itself, so "catalog" is looked
// for among the root's children and is not found.
TEST_F(CatalogTest, ContainsElement)
{
    for (const char* path : {"", "Title", "Entry", "Entry\\Empty", "Mixed\\Child", "Title\\__nonevalue"}) {
        SCOPED_TRACE(path);
        EXPECT_TRUE(tool->containsElement(path));
    }
    for (const char* path : {"Missing", "Entry\\Extra", "Mixed\\Child\\Deeper", "catalog"}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(tool->containsElement(path));
    }
}

TEST_F(CatalogTest, AttributesReplaceTheMapOrLeaveItAlone)
{
    using Attributes = std::map<std::string, std::string>;
    // Starts with an entry that the root does not have, so a lookup that merged into the map
    // instead of replacing it would leave "stale" behind and fail the comparison.
    Attributes attributes{{"stale", "value"}};

    ASSERT_TRUE(tool->getElementAttributes("", attributes));
    EXPECT_EQ(attributes, (Attributes{{"kind", "test"}, {"note", "a & b & c"}}));

    ASSERT_TRUE(tool->getElementAttributes("Entry", attributes));
    EXPECT_EQ(attributes, (Attributes{{"id", "first"}}));
    ASSERT_TRUE(tool->getElementAttributes("Entry\\__nonevalue", attributes));
    EXPECT_EQ(attributes, (Attributes{{"id", "first"}}));

    // An element without attributes is a success with an empty map. That differs from a missing
    // element, which returns false and leaves the caller's map as it was.
    ASSERT_TRUE(tool->getElementAttributes("Title", attributes));
    EXPECT_TRUE(attributes.empty());

    attributes = {{"kept", "yes"}};
    EXPECT_FALSE(tool->getElementAttributes("Missing", attributes));
    EXPECT_EQ(attributes, (Attributes{{"kept", "yes"}}));
}

// The count covers elements without child elements below the root, whether or not a path can reach
// them: the second Entry's Name counts though Entry\Name finds the first. Both Entry elements and
// Mixed have children, so they add nothing themselves.
TEST_F(CatalogTest, RootNameAndValueCount)
{
    EXPECT_EQ(tool->getRootElementName(), "catalog");
    // Title, Name, Empty, Name, Extra, Child, Raw, Unicode.
    EXPECT_EQ(tool->getValueCount(), 8);
}

// A root without children can be read through the empty path or through __nonevalue alone, with
// the same result. The count still stays 0, because it takes in elements below the root and not
// the root.
TEST(XmlSerializerTest, RootWithoutChildElementsHoldsAValueButIsNoneOfTheCount)
{
    const auto tool = parse("<r a='1'>text</r>");
    EXPECT_EQ(tool->getElementValue(""), (Value{true, "text"}));
    EXPECT_EQ(tool->getElementValue("__nonevalue"), (Value{true, "text"}));
    EXPECT_EQ(tool->getValueCount(), 0);
    EXPECT_EQ(tool->getRootElementName(), "r");
}

TEST(XmlSerializerTest, InternalEntitiesExpandAndExternalOnesAreNotLoaded)
{
    const auto tool = parse(R"(<!DOCTYPE r [
  <!ENTITY who "world">
  <!ENTITY outside SYSTEM "outside.ent">
]>
<r><a>hello &who;</a><b>[&outside;]</b></r>)");
    // The internal entity's replacement text joins the text around it into a single value. The
    // reference to the external one contributes nothing, so its brackets close up to "[]", and the
    // parse succeeds without outside.ent being there.
    EXPECT_EQ(tool->getElementValue("a"), (Value{true, "hello world"}));
    EXPECT_EQ(tool->getElementValue("b"), (Value{true, "[]"}));
}

TEST(XmlSerializerTest, TheToolKeepsItsOwnCopyAndIsDeletedThroughTheInterface)
{
    // Other tests in the same process create tools too, so the checks below compare with this
    // starting count and not with a fixed number.
    const long before = suite_probe::counts().toolsCreated;
    IXMLTool* tool = nullptr;
    {
        std::string document = "<r><a>value</a></r>";
        tool = bootStrapCreate(document, boost::any());
        // Overwrites the caller's text before the block destroys it. A tool that still pointed
        // into this string would yield x's or read freed memory instead of "value".
        document.assign(document.size(), 'x');
    }
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->getElementValue("a"), (Value{true, "value"}));
    delete tool;
    EXPECT_EQ(suite_probe::counts().toolsCreated, before + 1);

    // The element is never closed, so creation throws. The unchanged count shows that a failed
    // parse does not count as a created tool.
    EXPECT_THROW(bootStrapCreate("<r>", boost::any()), XMLParseError);
    EXPECT_EQ(suite_probe::counts().toolsCreated, before + 1);
}

// The XML declaration is read leniently: any text that starts with white
// space and a declaration of this loose form is read as UTF-8.
TEST(XmlSerializerTest, LenientDeclarations)
{
    const struct {
        const char* name;
        std::string document;
    } cases[] = {
        {"version 1", "<?xml version=\"1\"?><r>v</r>"},
        {"version 1.0.1", "<?xml version=\"1.0.1\"?><r>v</r>"},
        {"version 9.9", "<?xml version=\"9.9\"?><r>v</r>"},
        {"blank lines before", "\n\n  \t<?xml version=\"1\"?>\n<r>v</r>\n"},
        {"form feed and vertical tab before", "\r\n\f\v <?xml version=\"1.0\"?><r>v</r>"},
        {"blank after <?", "<? xml version=\"1\"?><r>v</r>"},
        {"form feeds inside", "<?xml\fversion=\"1\"\f?><r>v</r>"},
        {"punctuation inside", "<?-xml-version=\"1\"-?><r>v</r>"},
        {"comment holding ?> after it", "<?xml version=\"1\"?><!--?>--><r>v</r>"},
        {"standard with encoding", "  <?xml version=\"1.0\" encoding=\"UTF-8\"?><r>v</r>"},
        {"standard in single quotes", "<?xml version='1.0'?><r>v</r>"},
        {"no declaration", " \f<r>v</r>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<IXMLTool> tool;
        EXPECT_NO_THROW(tool = parse(c.document));
        // A case that threw leaves the pointer null. EXPECT_NO_THROW has already recorded that
        // failure, so skipping the lookup lets the remaining cases run instead of crashing here.
        if (tool) {
            EXPECT_EQ(tool->getElementValue(""), (Value{true, "v"}));
        }
    }
}

// Values come out as UTF-8 in both cases. Without a declared encoding the two bytes C3 A9 are
// taken as they are; with ISO-8859-1 declared, the single byte E9 is converted to the same two.
TEST(XmlSerializerTest, TextIsUtf8WhateverTheDeclaredEncoding)
{
    EXPECT_EQ(parse("<?xml version=\"1\"?><r>\xC3\xA9</r>")->getElementValue(""), (Value{true, "\xC3\xA9"}));
    EXPECT_EQ(parse("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r>\xE9</r>")->getElementValue(""),
              (Value{true, "\xC3\xA9"}));
}

// Values stay text: "00042" keeps its leading zeros. The line ends and tabs between the elements
// add nothing to the count, and a child can be read with or without __nonevalue.
TEST(XmlSerializerTest, AnOfferingDocumentBinds)
{
    const auto tool = parse("\n<?xml version=\"1\"?>\r\n<serviceOffering>\r\n"
                            "\t<ApplicationId>0f8fad5b-d9cb-469f-a165-70867728950e</ApplicationId>\r\n"
                            "\t<VersionNumber>00042</VersionNumber>\r\n</serviceOffering>\r\n");
    EXPECT_EQ(tool->getElementValue("ApplicationId\\__nonevalue"),
              (Value{true, "0f8fad5b-d9cb-469f-a165-70867728950e"}));
    EXPECT_EQ(tool->getElementValue("VersionNumber"), (Value{true, "00042"}));
    EXPECT_EQ(tool->getValueCount(), 2);
}

// One broken document and the error it must give. Line and column start at 1 and refer to the
// whole text as passed in, including any declaration that was passed over: the loose declaration
// of 19 bytes puts a form feed right after it at column 20.
struct Malformed {
    const char* name;
    // A std::string and not a C string, so that the NUL case can carry its zero byte; it is built
    // with an explicit length of 9 for that reason.
    std::string document;
    const char* reason;  // a fragment of expat's reason
    unsigned long line;
    unsigned long column;
};

// Where expat reports the fault: at the start of the bad token, or just past
// an "&" or "<" that starts no valid token. Columns count bytes.
const Malformed kMalformed[] = {
    {"empty text", "", "no element found", 1, 1},
    {"white space only", "  \n ", "no element found", 2, 2},
    {"bare ampersand", "<r>a & b</r>", "not well-formed", 1, 7},
    {"bare less-than", "<r>a < b</r>", "not well-formed", 1, 7},
    {"]]> in text", "<r>a ]]> b</r>", "not well-formed", 1, 8},
    {"-- inside a comment", "<r><!-- a -- b --></r>", "not well-formed", 1, 13},
    {"undeclared entity", "<r>&nbsp;</r>", "undefined entity", 1, 4},
    {"form feed in text", "<r>a\fb</r>", "not well-formed", 1, 5},
    {"vertical tab in text", "<r>a\vb</r>", "not well-formed", 1, 5},
    {"control character", "<r>a\x01</r>", "not well-formed", 1, 5},
    {"NUL", std::string("<r>a\0</r>", 9), "not well-formed", 1, 5},
    {"byte that is not UTF-8", "<r>a\xFF</r>", "not well-formed", 1, 5},
    {"truncated UTF-8 sequence", "<r>a\xC3(</r>", "not well-formed", 1, 5},
    {"Latin-1 after a loose declaration", "<?xml version=\"1\"?><r>\xE9</r>", "not well-formed", 1, 23},
    {"mismatched tags", "<r><a></b></r>", "mismatched tag", 1, 9},
    {"text after the root", "<r/>x", "junk after document element", 1, 5},
    {"second root", "<r/><s/>", "junk after document element", 1, 5},
    {"text before the root", "x<r/>", "not well-formed", 1, 2},
    {"unclosed element", "<r><a>", "no element found", 1, 7},
    {"duplicate attribute", "<r a='1' a='2'/>", "duplicate attribute", 1, 10},
    {"form feed after the root", "<r/>\f", "not well-formed", 1, 5},
    {"form feed after a declaration", "<?xml version=\"1\"?>\f<r/>", "not well-formed", 1, 20},
    {"fault on the declaration's line", "<?xml version=\"1\"?><r>&</r>", "not well-formed", 1, 24},
    {"multi-byte characters in the declaration", "<?\xC3\xA9xml version=\"1\"?><r>&</r>", "not well-formed", 1, 26},
    {"fault lines below a declaration", "\n\n<?xml version=\"1\"?>\n<r>\n a & b</r>", "not well-formed", 5, 5},
    {"CR LF line ends before the fault", "\r\n\r\n<?xml version=\"1\"?>\r\n<r>&</r>", "not well-formed", 4, 5},
    {"second declaration", "<?xml version=\"1\"?>\n <?xml version=\"1.0\"?><r/>", "not at start of entity", 2, 2},
    {"fault after multi-byte characters", "<r>\xC3\xA9\xC3\xA9<</r>", "not well-formed", 1, 9},
};

TEST(XmlSerializerTest, MalformedDocumentsThrowWithReasonAndPosition)
{
    // The table holds fragments of the reason, so the match is a search and not an equality. The
    // position is checked twice, through the accessors and as text inside what(), since callers
    // may see just the message.
    for (const Malformed& c : kMalformed) {
        SCOPED_TRACE(c.name);
        try {
            parse(c.document);
            ADD_FAILURE() << "no exception";
        } catch (const XMLParseError& error) {
            EXPECT_NE(error.reason().find(c.reason), std::string::npos) << error.reason();
            EXPECT_EQ(error.line(), c.line);
            EXPECT_EQ(error.column(), c.column);
            const std::string position = "line " + std::to_string(c.line) + ", column " + std::to_string(c.column);
            EXPECT_NE(std::string(error.what()).find(position), std::string::npos) << error.what();
        }
    }
}

// The offset names the very byte that line and column name.
TEST(XmlSerializerTest, MalformedDocumentsGiveTheByteOffsetOfTheirPosition)
{
    for (const Malformed& c : kMalformed) {
        SCOPED_TRACE(c.name);
        const std::string text = c.document;
        std::size_t offset = 0;
        // Walks to the first byte of the expected line. A CR LF pair counts once, at its LF, and a
        // lone CR counts as a line end. Reading one past a final CR is allowed, since a
        // std::string has a NUL there.
        for (unsigned long line = 1; line < c.line; ++offset)
            if (text[offset] == '\n' || (text[offset] == '\r' && text[offset + 1] != '\n'))
                ++line;
        offset += c.column - 1;
        try {
            parse(text);
            ADD_FAILURE() << "no exception";
        } catch (const XMLParseError& error) {
            EXPECT_EQ(error.offset(), offset);
        }
    }
}

TEST(XmlSerializerTest, EntityAmplificationIsRefused)
{
    std::string document = "<!DOCTYPE r [\n<!ENTITY e0 \"lollollollollollollollollollol\">\n";
    // Each entity refers ten times to the one before it, so a document of under a kilobyte or so
    // would expand e9 to 10^9 copies of e0. The parse has to end with an error before that much
    // text is built.
    for (int i = 1; i <= 9; ++i) {
        document += "<!ENTITY e" + std::to_string(i) + " \"";
        for (int j = 0; j < 10; ++j)
            document += "&e" + std::to_string(i - 1) + ";";
        document += "\">\n";
    }
    document += "]>\n<r>&e9;</r>";
    try {
        parse(document);
        ADD_FAILURE() << "no exception";
    } catch (const XMLParseError& error) {
        EXPECT_NE(error.reason().find("amplification"), std::string::npos) << error.reason();
    }
}

// A failed parse must leave nothing behind for the next document, on the
// same thread and on others.
TEST(XmlSerializerTest, FailuresLeaveLaterParsesIntact)
{
    // Every good parse comes right after a run of failures on the same thread, so leftover parser
    // state would show in its values or its count. The tables are constant, which lets all threads
    // read them without a lock.
    const auto parseBoth = [] {
        for (int round = 0; round < 50; ++round) {
            for (const Malformed& c : kMalformed)
                EXPECT_THROW(parse(c.document), XMLParseError) << c.name;
            const auto tool = parse(kCatalog);
            EXPECT_EQ(tool->getElementValue("Entry\\Name"), (Value{true, "one"}));
            EXPECT_EQ(tool->getValueCount(), 8);
        }
    };
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i)
        threads.emplace_back(parseBoth);
    // The calling thread runs the same rounds while the four others do, so failures and good
    // parses overlap across five threads.
    parseBoth();
    for (std::thread& thread : threads)
        thread.join();
}

// Threads that parse and end, while others still parse and allocate:
// whatever a thread kept for parsing is released at its end without
// touching memory that another thread now uses.
TEST(XmlSerializerTest, ThreadsThatParseAndEndLeaveTheOthersIntact)
{
    for (int round = 0; round < 20; ++round) {
        std::vector<std::thread> threads;
        for (int i = 0; i < 8; ++i)
            threads.emplace_back([i] {
                // Thread i makes 4 * i + 1 rounds, from 1 for the first to 29 for the last, so
                // threads end at staggered times while others are still parsing. The index is
                // captured by value because the loop goes on changing it.
                for (int n = 0; n <= i * 4; ++n) {
                    EXPECT_THROW(parse(kMalformed[0].document), XMLParseError);
                    EXPECT_EQ(parse(kCatalog)->getValueCount(), 8);
                }
            });
        for (std::thread& thread : threads)
            thread.join();
    }
}

// Expat reads a long document in pieces; references, multi-byte characters
// and tags cut at a piece's end, and positions far into the text, come out as
// from one piece.
TEST(XmlSerializerTest, LongDocumentsReadAsOne)
{
    std::string text;
    std::string expected;
    for (int i = 0; i < 30000; ++i) {  // 300,000 bytes: units of 10 meet every cut
        // The literal is split because a hexadecimal escape takes in every hex digit that follows:
        // written as one, "abc" would become part of \xA9.
        text += "&amp;\xC3\xA9"
                "abc";
        expected += "&\xC3\xA9"
                    "abc";
    }
    std::string lines;
    for (int i = 0; i < 20000; ++i)
        lines += "<a/>\n";
    const std::string blanks(200000, ' ');

    const auto tool = parse("<r><a>" + text + "</a>" + lines + "<b>x</b></r>" + blanks);
    EXPECT_EQ(tool->getElementValue("a"), (Value{true, expected}));
    EXPECT_EQ(tool->getElementValue("b"), (Value{true, "x"}));
    // The long <a>, the 20,000 empty <a/> elements and <b> make 20,002. The lookup of "a" above
    // still finds the long one, as it comes first.
    EXPECT_EQ(tool->getValueCount(), 20002);

    try {
        parse(blanks + "<r>\n" + lines + "<</r>");
        ADD_FAILURE() << "no exception";
    } catch (const XMLParseError& error) {
        EXPECT_NE(error.reason().find("not well-formed"), std::string::npos) << error.reason();
        EXPECT_EQ(error.line(), 20002u);
        EXPECT_EQ(error.column(), 2u);
    }
}

}  // namespace
