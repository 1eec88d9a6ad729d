/*
 * Runs hand-written documents and generated variants through the shape explainer and holds its
 * answers to the catalogue's own shape check. A table pairs a document's bytes with the place,
 * message part and fault code expected, and one loop turns each finding's offset into a line and
 * column to compare. Further tests tie the explainer's parts to the catalogue: its pieces to the
 * expression, its word characters to \w, and its reading of a file to Qt's text mode. The last
 * test sets both verdicts side by side on 4000 variants, once as a file and once as a bare text.
 * Offsets in a finding count bytes of what was passed in, carriage returns included, and the
 * comparisons rely on that.
 */
#include "DocumentVariants.h"
#include "OfferingText.h"
#include "OskavalTestPeer.h"
#include "TempFolder.h"

#include "catalogue/DocumentText.h"
#include "catalogue/ShapeExplainer.h"
#include "catalogue/ShapePieces.h"
#include "catalogue/OfferingShape.h"

#include <gtest/gtest.h>

#include <QFile>

using oskaval::DocumentText;
using oskaval::explainDocument;
using oskaval::explainText;
using oskaval::ShapeFinding;

namespace {

// A well-formed identifier of 36 characters with dashes at places 9, 14, 19 and 24. Some expected
// messages quote its characters: put a brace before it and place 9 holds "f", the last character
// of "6f9619ff"; take the dashes out and place 9 holds "8".
const std::string kId = "6f9619ff-8b86-d011-b42d-00c04fc964ff";

// The four-line body of OfferingText.h, with defaults.
std::string body(const std::string& id = kId, const std::string& version = "3") { return offeringBody(id, version); }

// Built by count, because a literal "\0" handed to std::string as a C string would give an empty
// one.
std::string nul() { return std::string(1, '\0'); }

// An ASCII `text` in UTF-16, with or without its byte-order mark.
std::string utf16(const std::string& text, bool littleEndian, bool mark)
{
    // Neither mark holds a zero byte, so both survive the conversion from a C string.
    std::string bytes = mark ? (littleEndian ? "\xFF\xFE" : "\xFE\xFF") : "";
    // For ASCII the high byte of each UTF-16 unit is zero: "<" becomes 3C 00 in little-endian and
    // 00 3C in big-endian. A character beyond ASCII would come out wrong here.
    for (const char c : text)
        bytes += littleEndian ? std::string(1, c) + nul() : nul() + std::string(1, c);
    return bytes;
}

// One row of the table. The rows fill the fields by position, so a new field belongs at the end,
// with a default, or the existing rows have to change.
struct ExplainCase {
    const char* name;
    // A std::string and not a C string, since several rows carry NUL bytes inside the document.
    std::string file;    // the document file's bytes
    unsigned long line;  // 0: the document has the shape
    // Counted from 1, in bytes of the file; ignored when the line is 0.
    unsigned long column;
    // Searched for as a substring, so a row can quote just the wording that matters to it. Left
    // empty in the rows that have the shape, where it is not looked at.
    std::string message;                  // a part of the expected message
    // Compared as text with the name of the finding's code. Rows that expect the general fault
    // leave it out.
    const char* code = "shape-mismatch";  // the fault's code
};

// The expected columns follow from the layout of body(). Its second line opens with two blanks and
// the 15 characters of "<ApplicationId>", so the identifier starts at column 18 and its closing
// tag at 54. With an identifier of 35 characters the fault is still at column 54: the "<" of the
// closing tag, at 53, passes as the 36th character, and only the "/" after it leaves the shape.
const std::vector<ExplainCase>& explainCases()
{
    // Many rows cut body() at fixed offsets: 17 is the end of the root tag, 18 the end of its
    // line, 35 the start of the identifier, 71 its end, 87 the end of "</ApplicationId>" and 90
    // the start of "<VersionNumber>". The last 18 bytes are the root's closing tag. If the layout
    // of offeringBody() changes, these offsets and the expected places have to move with it.
    static const std::vector<ExplainCase> cases = {
        {"root only", body(), 0, 0, ""},
        {"declaration and blank lines", "\n\n<?xml version=\"1.0.1\"?>\n" + body() + "\n\n", 0, 0, ""},
        {"CR LF line ends", withCrLf("<?xml version=\"1\"?>\n" + body()), 0, 0, ""},
        {"NUL after the document", body() + nul() + "junk", 0, 0, ""},
        {"empty", "", 1, 1, "the text is empty; expected \"<serviceOffering>\" or an XML declaration"},
        {"whitespace only", " \n\t\r\n", 1, 1, "the text holds nothing but whitespace"},
        {"VersionNumber missing", "<serviceOffering>\n  <ApplicationId>" + kId + "</ApplicationId>\n</serviceOffering>",
         3, 1, "expected \"<VersionNumber>\" here, before \"</serviceOffering>\"", "missing-element"},
        {"VersionNumber missing, CR LF",
         withCrLf("<serviceOffering>\n  <ApplicationId>" + kId + "</ApplicationId>\n</serviceOffering>"), 3, 1,
         "expected \"<VersionNumber>\" here", "missing-element"},
        {"ApplicationId missing", "<serviceOffering>\n  <VersionNumber>3</VersionNumber>\n</serviceOffering>", 2, 3,
         "expected \"<ApplicationId>\" here, before \"<VersionNumber>\"", "missing-element"},
        {"root missing", "<ApplicationId>" + kId + "</ApplicationId><VersionNumber>3</VersionNumber>", 1, 1,
         "expected \"<serviceOffering>\" here", "missing-element"},
        {"ApplicationId of 35 characters", body(kId.substr(0, 35)), 2, 54,
         "expected \"</ApplicationId>\" after the 36 characters of the ApplicationId; the ApplicationId must be "
         "36 characters with dashes at places 9, 14, 19 and 24"},
        {"ApplicationId in braces", body("{" + kId + "}"), 2, 18,
         "nothing may stand around the identifier inside <ApplicationId>", "text-around-application-id"},
        {"ApplicationId with blanks around it", body(" " + kId + " "), 2, 18, "no blanks, line breaks or braces",
         "text-around-application-id"},
        {"ApplicationId followed by a blank", body(kId + " "), 2, 54, "nothing may stand around the identifier",
         "text-around-application-id"},
        {"ApplicationId pretty-printed on a line of its own", body("\n    " + kId + "\n  "), 2, 18,
         "nothing may stand around the identifier", "text-around-application-id"},
        {"ApplicationId of 37 characters in braces", body("{" + kId + "0}"), 2, 26, "place 9 holds \"f\""},
        {"ApplicationId without dashes", body("6f9619ff8b86d011b42d00c04fc964ff"), 2, 26, "place 9 holds \"8\""},
        {"VersionNumber of six digits", body(kId, "123456"), 3, 23,
         "the VersionNumber must be one to five digits; expected \"</VersionNumber>\"", "bad-version-number"},
        {"VersionNumber with a sign", body(kId, "-1"), 3, 18,
         "the VersionNumber must be one to five digits; expected a digit", "bad-version-number"},
        {"VersionNumber with a point", body(kId, "1.5"), 3, 19, "expected \"</VersionNumber>\" or a digit",
         "bad-version-number"},
        {"VersionNumber empty", body(kId, ""), 3, 18, "expected a digit", "bad-version-number"},
        {"content after the root", body() + "\n<!---->", 5, 1, "nothing may follow \"</serviceOffering>\""},
        {"NUL inside the document", body().substr(0, 40) + nul() + body().substr(40), 2, 23,
         "a NUL byte ends the text; the ApplicationId must be 36 characters"},
        {"NUL at the start", nul() + body(), 1, 1, "a NUL byte ends the text; expected \"<serviceOffering>\""},
        {"word between tags", "<serviceOffering>\n  x" + body().substr(18), 2, 3,
         "word characters are not allowed between tags; expected \"<ApplicationId>\""},
        {"underscore between tags", "<serviceOffering>_" + body().substr(17), 1, 18,
         "word characters are not allowed between tags"},
        {"comment with words before the root", "<!-- offering -->\n" + body(), 1, 6,
         "word characters are not allowed before \"<serviceOffering>\"", "comment-with-words"},
        {"comment with words between tags", "<serviceOffering><!-- the id -->" + body().substr(17), 1, 23,
         "a comment may stand between the tags only if it holds no word characters", "comment-with-words"},
        {"words after a closed comment", "<!-- - -->offering\n" + body(), 1, 11,
         "word characters are not allowed before"},
        {"text before the root", "offering\n" + body(), 1, 1,
         "word characters are not allowed before \"<serviceOffering>\"; expected \"<serviceOffering>\" or an XML "
         "declaration"},
        {"encoding in the declaration (xmllint --format)", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + body(), 1,
         21, "\"encoding\" may not stand there; expected \"?>\"; the declaration may simply be left out",
         "declaration-attribute"},
        {"standalone in the declaration", "<?xml version=\"1.0\" standalone=\"yes\"?>\n" + body(), 1, 21,
         "the declaration may simply be left out", "declaration-attribute"},
        {"version in single quotes", "<?xml version='1.0'?>\n" + body(), 1, 15,
         "the version stands in a single quote, not in plain double quotes", "declaration-quotes"},
        {"declaration of Python's ElementTree", "<?xml version='1.0' encoding='utf-8'?>\n" + body(), 1, 15,
         "the declaration may simply be left out: a document without one is read as UTF-8", "declaration-quotes"},
        {"version in typographic quotes", "<?xml version=\u201C1.0\u201D?>\n" + body(), 1, 15,
         "the version stands in a typographic quotation mark (U+201C)", "declaration-quotes"},
        {"version closed by a typographic quote", "<?xml version=\"1.0\u201D?>\n" + body(), 1, 19,
         "a typographic quotation mark (U+201D)", "declaration-quotes"},
        {"version in Windows-1252 quotes",
         "<?xml version=\x93"
         "1.0\x94?>\n" +
             body(),
         1, 15, "a Windows-1252 quotation mark (the byte 0x93)", "declaration-quotes"},
        {"version 1.10", "<?xml version=\"1.10\"?>\n" + body(), 1, 19, "expected '\"' or \".\"", "declaration-version"},
        {"version 10", "<?xml version=\"10\"?>\n" + body(), 1, 17, "a bad XML version", "declaration-version"},
        {"empty version", "<?xml version=\"\"?>\n" + body(), 1, 16, "expected a digit", "declaration-version"},
        {"declaration in capitals", "<?XML version=\"1.0\"?>\n" + body(), 1, 3,
         "expected \"<serviceOffering>\" or \"xml\"; names are case-sensitive; the XML declaration must read"},
        {"declaration begun twice", "<?xml <?xml version=\"1.0\"?>\n" + body(), 1, 9, "expected 'version=\"'"},
        {"blank around the equals sign", "<?xml version = \"1.0\"?>\n" + body(), 1, 14,
         "the declaration may simply be left out"},
        {"byte-order mark before the declaration", "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n" + body(), 1, 1,
         "a UTF-8 byte-order mark stands before the XML declaration; save the file without it", "byte-order-mark"},
        {"byte-order mark after blank lines, before a faulty declaration",
         "\n\xEF\xBB\xBF \n<?xml version='1.0'?>\n" + body(), 2, 1, "a UTF-8 byte-order mark stands before",
         "byte-order-mark"},
        {"byte-order mark before the root", "\xEF\xBB\xBF" + body(), 0, 0, ""},
        {"byte-order mark before marks and a faulty root",
         "\xEF\xBB\xBF<?"
         "?>" +
             body(kId, "x"),
         3, 18, "the VersionNumber must be one to five digits", "bad-version-number"},
        {"byte-order mark before a faulty root", "\xEF\xBB\xBF" + body().substr(0, 30), 2, 13,
         "the text ends too early"},
        {"comment before the declaration", "<!-- - -->\n<?xml version=\"1.0\"?>\n" + body(), 2, 3,
         "an XML declaration may stand only at the very start of the text"},
        {"UTF-16 with its byte-order mark, little-endian", utf16("<?xml version=\"1.0\"?>\n" + body(), true, true), 1,
         1, "the document is UTF-16; the catalogue reads UTF-8", "utf-16"},
        {"UTF-16 with its byte-order mark, big-endian", utf16(body(), false, true), 1, 1, "the document is UTF-16",
         "utf-16"},
        {"UTF-16 without a byte-order mark, little-endian", utf16(body(), true, false), 1, 1, "the document is UTF-16",
         "utf-16"},
        {"UTF-16 without a byte-order mark, big-endian", utf16("\n" + body(), false, false), 1, 1,
         "the document is UTF-16", "utf-16"},
        {"attribute on the root", "<serviceOffering xmlns=\"urn:x\">" + body().substr(17), 1, 17,
         "a tag holds nothing but its name (no attributes, blanks or \"/>\")"},
        {"root in other case", "<serviceoffering>" + body().substr(17), 1, 9, "names are case-sensitive",
         "misspelt-element"},
        {"ApplicationId in other case", "<serviceOffering>\n  <ApplicationID>" + body().substr(35), 2, 16,
         "the element name \"ApplicationID\" is misspelt; expected \"<ApplicationId>\"; names are case-sensitive",
         "misspelt-element"},
        {"ApplicationId with its first letter in other case",
         "<serviceOffering>\n  <applicationId>" + body().substr(35), 2, 4, "names are case-sensitive",
         "misspelt-element"},
        {"VersionNumber cut short", body().substr(0, 90) + "<Version>3</Version>\n</serviceOffering>", 3, 11,
         "the element name \"Version\" is misspelt; expected \"<VersionNumber>\"", "misspelt-element"},
        {"closing tag misspelt", body().substr(0, 71) + "</Applicationid>" + body().substr(87), 2, 67,
         "expected \"</ApplicationId>\"; names are case-sensitive", "misspelt-element"},
        {"children swapped",
         "<serviceOffering>\n  <VersionNumber>3</VersionNumber>\n  <ApplicationId>" + kId +
             "</ApplicationId>\n</serviceOffering>",
         2, 4, "<ApplicationId> comes before <VersionNumber>", "elements-out-of-order"},
        {"further element", body().substr(0, body().size() - 18) + "<Name>n</Name>\n</serviceOffering>", 4, 2,
         "expected \"</serviceOffering>\""},
        {"cut short", body().substr(0, body().size() - 5), 4, 14,
         "the text ends too early; expected \"</serviceOffering>\""},
        {"cut short before a NUL", body().substr(0, body().size() - 5) + "\n" + nul(), 5, 1,
         "a NUL byte ends the text; expected \"</serviceOffering>\""},
    };
    // The table is static, so the reference stays good after the return and the rows are built
    // just once.
    return cases;
}

}  // namespace

// The explainer works from pieces of the shape while the catalogue matches one expression.
// Comparing the two as text makes a change to one without the other fail here, before the
// explanations drift from the verdicts.
TEST(ShapeExplainerTest, PiecesMakeUpTheCataloguesPattern)
{
    EXPECT_EQ(oskaval::shapePatternFromPieces(), oskaval::kOfferingShapePattern);
}

// The reading's automaton and the catalogue's expression agree on which
// bytes are word characters.
TEST(ShapeExplainerTest, WordCharactersAreTheExpressionsOnes)
{
    // Compiled with the same settings as the shape's expression, because what \w takes in can
    // depend on them.
    const boost::regex word = oskaval::compileWithShapeSettings("\\w");
    // Starts at 1, as a NUL ends a document's text and is never weighed as a character between the
    // tags. The loop variable is an int so that it can reach 256 and stop, and so that a failure
    // prints the byte as a number.
    for (int byte = 1; byte < 256; ++byte) {
        const char c = static_cast<char>(byte);
        EXPECT_EQ(oskaval::isShapeWordCharacter(c), boost::regex_match(std::string(1, c), word)) << byte;
    }
}

// Goes through the whole table with EXPECT checks, so one failing row does not hide the others;
// the trace names the row.
TEST(ShapeExplainerTest, ExplainsDocuments)
{
    for (const ExplainCase& c : explainCases()) {
        SCOPED_TRACE(c.name);
        const DocumentText document(c.file);
        const ShapeFinding finding = explainDocument(document);
        EXPECT_EQ(finding.fits, c.line == 0) << finding.message;
        if (finding.fits || c.line == 0)
            continue;
        EXPECT_STREQ(oskaval::codeName(finding.code), c.code) << finding.message;
        // The offset counts bytes of the file, not of the text left after carriage returns are
        // dropped, so it can go straight to placeInFile().
        const DocumentText::Place place = document.placeInFile(finding.offset);
        EXPECT_EQ(place.line, c.line);
        EXPECT_EQ(place.column, c.column);
        EXPECT_NE(finding.message.find(c.message), std::string::npos) << finding.message;
    }
}

TEST(ShapeExplainerTest, TextAfterANulFailsTheCheckOfAText)
{
    // The shape check itself fails a text that holds a NUL; a document file is
    // cut at the NUL before the check.
    const std::string text = body() + nul() + "junk";
    // The same bytes go to both entry points, which must differ: the bare text fails at the NUL,
    // right behind the root's closing tag, while the document ends there and fits.
    const ShapeFinding finding = explainText(text);
    EXPECT_FALSE(finding.fits);
    EXPECT_EQ(finding.offset, body().size());
    EXPECT_EQ(finding.message, "a NUL byte ends the text; nothing may follow \"</serviceOffering>\"");
    EXPECT_TRUE(explainDocument(DocumentText(text)).fits);
}

// Checks DocumentText against a real file read through Qt's text mode, then pins the result to
// literal values, so that the two cannot be wrong in the same way unnoticed.
TEST(ShapeExplainerTest, DocumentTextIsWhatTextModeReads)
{
    // Holds carriage returns alone, doubled and before a line feed, and more text behind the NUL
    // that must not show up in the result.
    const std::string bytes = std::string("a\rb\r\n\r\rc\r\n") + nul() + "d\r";
    TempFolder folder;
    QFile file(QString::fromStdString(folder.write("doc.xml", bytes)));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    const DocumentText document(bytes);
    const std::string textMode = file.readAll().toStdString();
    // Text mode reads on past the NUL, so its result is cut there before the comparison.
    EXPECT_EQ(document.catalogueText(), textMode.substr(0, textMode.find('\0')));
    EXPECT_EQ(document.catalogueText(), "ab\nc\n");
    EXPECT_TRUE(document.endsAtNul());
    EXPECT_EQ(document.fileOffset(3), 7u);  // "c" follows "\r\n\r\r"
    EXPECT_EQ(document.placeInFile(7).line, 2u);
    EXPECT_EQ(document.placeInFile(7).column, 3u);  // columns count bytes, carriage returns too
}

// For thousands of variants of valid documents, the explainer's verdict is
// the catalogue's: a document file fails with INVALID_CONTENT exactly when
// the explainer finds a shape fault, and a text fails the shape check exactly
// when explainText() does. Where it finds a fault, the text cut just after
// the fault still fails there: no earlier place leaves the shape.
TEST(ShapeExplainerTest, AgreesWithTheCatalogueOnGeneratedVariants)
{
    DocumentVariants variants(20240611);
    TempFolder folder;
    Oskaval manager;
    int faults = 0;
    for (int i = 0; i < 4000; ++i) {
        const std::string variant = variants.next();
        SCOPED_TRACE(::testing::Message() << "variant " << i << ": " << ::testing::PrintToString(variant));

        // The catalogue reads the variant from disk, whereas the explainer gets the same bytes
        // from memory.
        const QString path = QString::fromStdString(folder.write("variant.xml", variant));
        ServiceOfferingEntity entity;
        const Oskaval::Error result = OskavalTestPeer::createServiceOfferingEntity(manager, path, entity);
        const DocumentText document(variant);
        const ShapeFinding finding = explainDocument(document);
        // Only INVALID_CONTENT stands for a shape fault. A variant that the catalogue turns down
        // with another error still has to fit for the explainer.
        ASSERT_EQ(finding.fits, result != Oskaval::INVALID_CONTENT) << finding.message;
        // The bare text is judged as it is, not cut at a NUL, so this verdict may differ from the
        // document's for the same variant.
        ASSERT_EQ(explainText(variant).fits, OskavalTestPeer::isValid(variant));
        if (finding.fits)
            continue;
        ++faults;
        ASSERT_FALSE(finding.message.empty());
        // An offset equal to the size is allowed: it marks a text that ends too early.
        ASSERT_LE(finding.offset, variant.size());
        // The caret of a missing element, or of text around the
        // ApplicationId, stands where the author makes the change, before
        // the place that leaves the shape.
        const bool caretBefore = finding.code == oskaval::FaultCode::MissingElement ||
                                 finding.code == oskaval::FaultCode::TextAroundApplicationId;
        // At the end of the variant, or at a NUL, the cut would leave the same text to judge, so
        // there is nothing to learn. A missing <VersionNumber> shows why the caret codes are left
        // out: the caret stands at the "<" of "</serviceOffering>", but a text cut after that "<"
        // could still go on to "<VersionNumber>", and the shape is left only at the "/".
        if (!caretBefore && finding.offset < variant.size() && variant[finding.offset] != '\0') {
            // Keeps offset + 1 bytes, so that the faulty byte is the last one. The same offset
            // must come back, without help from anything that followed it.
            ASSERT_EQ(explainDocument(DocumentText(variant.substr(0, finding.offset + 1))).offset, finding.offset)
                << finding.message;
        }
    }
    // The mutations reach both verdicts often.
    EXPECT_GT(faults, 1000);
    // With the bound above, at least 1001 of the 4000 variants must be faulty and at least 101
    // must fit; otherwise the agreement would say little about one of the verdicts.
    EXPECT_LT(faults, 3900);
}
