/*
 * Tests the shape check that a document's text must pass, in three ways: a table of texts with
 * fixed verdicts, a comparison with a reference expression on random texts, and very long texts
 * that must fail without an exception. Whole texts go through the test peer's isValid, while
 * beginnings of texts are matched directly against both expressions. The table is run a second
 * time under a locale that counts bytes above 0x7F as letters, and the verdicts must not change.
 */
#include "HardShapeTexts.h"
#include "OfferingText.h"
#include "OskavalTestPeer.h"
#include "ReferenceShape.h"

#include "catalogue/OfferingShape.h"

#include <gtest/gtest.h>

#include <boost/regex.hpp>

#include <clocale>
#include <cctype>
#include <locale>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Fits the ApplicationId as it stands: 36 characters with dashes after the 8th, 12th, 16th and
// 20th digit. The rows on the identifier vary it.
const std::string kId = "6f9619ff-8b86-d011-b42d-00c04fc964ff";

// The document's body around a given ApplicationId text and VersionNumber text.
std::string body(const std::string& id = kId, const std::string& version = "3") { return offeringBody(id, version); }

// The text is a std::string and not a char pointer because some rows hold NUL bytes, which would
// cut a C string short.
struct ShapeCase {
    const char* name;
    std::string text;
    bool valid;
};

// One table for both the plain and the locale test, built at the first call, so the two judge
// exactly the same texts.
const std::vector<ShapeCase>& shapeCases()
{
    // substr(17) drops the 17 characters of "<serviceOffering>", so these rows rely on body()
    // starting with exactly that tag. Lengths count bytes: in the 36-character row two accented
    // letters of two bytes each fill a group of four, and the comment inside the identifier fits
    // because "00c", the seven bytes of "<!---->" and "4f" make twelve. Before the root, bytes
    // that form no word may stand, a byte-order mark included; after it only white space may, and
    // a NUL is refused even there.
    static const std::vector<ShapeCase> cases = {
        // The root element alone, and the declaration forms.
        {"root only", body(), true},
        {"compact root",
         "<serviceOffering><ApplicationId>" + kId +
             "</ApplicationId><VersionNumber>0</VersionNumber></serviceOffering>",
         true},
        {"version 1", "<?xml version=\"1\"?>" + body(), true},
        {"version 1.0", "<?xml version=\"1.0\"?>\n" + body(), true},
        {"version 1.0.1", "<?xml version=\"1.0.1\"?>\n" + body(), true},
        {"version 1.10", "<?xml version=\"1.10\"?>\n" + body(), false},
        {"version 10", "<?xml version=\"10\"?>\n" + body(), false},
        {"version 1.0.0.0", "<?xml version=\"1.0.0.0\"?>\n" + body(), false},
        {"single quotes", "<?xml version='1.0'?>\n" + body(), false},
        {"blank before =", "<?xml version =\"1.0\"?>\n" + body(), false},
        {"blank after =", "<?xml version= \"1.0\"?>\n" + body(), false},
        {"encoding", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + body(), false},
        {"standalone", "<?xml version=\"1.0\" standalone=\"yes\"?>\n" + body(), false},
        {"blanks inside declaration", "<? xml  version=\"1.0\" ?>\n" + body(), true},
        {"declaration not first", "<!-- -->\n<?xml version=\"1.0\"?>" + body(), false},
        // Trimming.
        {"blank lines around", "\n\n  \t<?xml version=\"1.0\"?>\n" + body() + "\n\r\n \f\v", true},
        {"byte-order mark before declaration", "\xEF\xBB\xBF<?xml version=\"1.0\"?>" + body(), false},
        {"byte-order mark before root", "\xEF\xBB\xBF" + body(), true},
        {"empty", "", false},
        {"whitespace only", " \t\r\n\f\v", false},
        // Around the root element.
        {"word after end", body() + "x", false},
        {"comment after end", body() + "<!---->", false},
        {"comment without words", "<!-- * -->\n" + body(), true},
        {"comment with words", "<!-- offering -->\n" + body(), false},
        {"doctype", "<!DOCTYPE serviceOffering>\n" + body(), false},
        {"processing instruction", "<?php ?>\n" + body(), false},
        // Tags.
        {"namespace on root", "<serviceOffering xmlns=\"urn:x\">" + body().substr(17), false},
        {"attribute on child",
         "<serviceOffering><ApplicationId id=\"1\">" + kId +
             "</ApplicationId><VersionNumber>3</VersionNumber></serviceOffering>",
         false},
        {"blank inside tag",
         "<serviceOffering><ApplicationId >" + kId +
             "</ApplicationId><VersionNumber>3</VersionNumber></serviceOffering>",
         false},
        {"element in other case", "<serviceoffering>" + body().substr(17), false},
        {"self-closing version",
         "<serviceOffering><ApplicationId>" + kId + "</ApplicationId><VersionNumber/></serviceOffering>", false},
        {"children swapped",
         "<serviceOffering><VersionNumber>3</VersionNumber><ApplicationId>" + kId +
             "</ApplicationId></serviceOffering>",
         false},
        {"further element",
         "<serviceOffering><ApplicationId>" + kId +
             "</ApplicationId><VersionNumber>3</VersionNumber><Name>n</Name></serviceOffering>",
         false},
        // Between the tags.
        {"punctuation between tags",
         "<serviceOffering> - . ; <ApplicationId>" + kId +
             "</ApplicationId>\t\f<VersionNumber>3</VersionNumber>\r\n</serviceOffering>",
         true},
        {"underscore between tags",
         "<serviceOffering>_<ApplicationId>" + kId +
             "</ApplicationId><VersionNumber>3</VersionNumber></serviceOffering>",
         false},
        {"text between tags",
         "<serviceOffering>a<ApplicationId>" + kId +
             "</ApplicationId><VersionNumber>3</VersionNumber></serviceOffering>",
         false},
        {"byte above 0x7F between tags",
         "<serviceOffering>\xC3\xA9<ApplicationId>" + kId +
             "</ApplicationId><VersionNumber>3</VersionNumber></serviceOffering>",
         true},
        // The ApplicationId.
        {"upper-case id", body("6F9619FF-8B86-D011-B42D-00C04FC964FF"), true},
        {"id in braces", body("{" + kId + "}"), false},
        {"id without dashes", body("6f9619ff8b86d011b42d00c04fc964ff"), false},
        {"id with blanks around", body(" " + kId + " "), false},
        {"id with line break before", body("\n" + kId), false},
        {"any 36 characters with the dashes", body("<<&&zzzz-    -\n\n\n\n-\xC3\xA9\xC3\xA9-ghijklmnopqr"), true},
        {"36 dashes", body(std::string(36, '-')), true},
        {"dash misplaced", body("6f9619f-f8b86-d011-b42d-00c04fc964ff"), false},
        {"comment inside id", body("6f9619ff-8b86-d011-b42d-00c<!---->4f"), true},
        // The VersionNumber.
        {"version 0", body(kId, "0"), true},
        {"version 00000", body(kId, "00000"), true},
        {"version 99999", body(kId, "99999"), true},
        {"six digits", body(kId, "123456"), false},
        {"sign", body(kId, "+1"), false},
        {"blank in number", body(kId, " 1"), false},
        {"decimal point", body(kId, "1.0"), false},
        {"empty number", body(kId, ""), false},
        // NUL bytes.
        {"NUL after the document", body() + std::string("\0junk", 5), false},
        {"NUL inside the document", "<serviceOffering>" + std::string("\0", 1) + body().substr(17), false},
        {"NUL in trailing blanks", body() + std::string("\n\0\n", 3), false},
    };
    return cases;
}

// True when some continuation makes the first `length` bytes of `text` a
// whole match of `expression`.
bool canBeCompleted(const boost::regex& expression, const std::string& text, std::size_t length)
{
    // With match_partial, regex_match also returns true when the text ends while a match is still
    // open, so "<serviceOff" counts as completable; a whole match counts as well. The range is
    // passed as two pointers, so NUL bytes are matched like others. Boost throws
    // std::runtime_error when matching takes too much work, which the caller has to expect.
    boost::cmatch match;
    return boost::regex_match(text.data(), text.data() + length, match, expression,
                              boost::regex_constants::match_default | boost::regex_constants::match_partial);
}

// A text made of the shape's parts, most of them whole and in order, with
// runs of the characters the declaration's end is made of, then changed in a
// few random places (a part dropped or repeated, a byte inserted, replaced or
// removed), so that texts that pass and texts that just fail both occur.
std::string generatedText(std::mt19937& random)
{
    // Pieces without a letter, digit or underscore, used for the gaps between the tags and inside
    // the declaration. Many resemble the start or end of a tag or declaration, which makes the
    // gaps ambiguous.
    static const std::vector<std::string> runParts = {"?", ">", "?>",       "<?",   "\"",   " ", "\t", "\n", "\r", "\f",
                                                      "-", "!", "\xC3\xA9", "\x80", "\xFF", "<", "</", "=",  "."};
    // Pieces for the random changes, among them words, whole tags and a NUL. The NUL is built with
    // a count because the literal "\0" would give an empty string, and the byte replacement below
    // needs a first byte in every piece.
    static const std::vector<std::string> anyParts = {"?",
                                                      ">",
                                                      "?>",
                                                      "<?",
                                                      "\"",
                                                      " ",
                                                      "\xC3",
                                                      "\xA9",
                                                      "\x80",
                                                      "\xFF",
                                                      "_",
                                                      "x",
                                                      "xml",
                                                      "version=",
                                                      "version=\"",
                                                      "1",
                                                      ".0",
                                                      "\"?>",
                                                      "<serviceOffering>",
                                                      "</serviceOffering>",
                                                      "<ApplicationId>",
                                                      kId,
                                                      "</ApplicationId>",
                                                      "<VersionNumber>",
                                                      "42",
                                                      "</VersionNumber>",
                                                      std::string(1, '\0'),
                                                      "<?xml "};
    // Gives an index from 0 to count - 1. The count must not be 0: the subtraction would wrap
    // round to the largest value and the index would lie far outside the container.
    const auto pick = [&random](std::size_t count) {
        return std::uniform_int_distribution<std::size_t>(0, count - 1)(random);
    };
    // Joins zero to five pieces, so about one gap in six is empty.
    const auto run = [&]() {
        std::string text;
        for (std::size_t n = pick(6); n > 0; --n)
            text += runParts[pick(runParts.size())];
        return text;
    };
    // Valid and invalid version texts mixed; "10", for one, is refused in the table above. The 7
    // in pick(7) below is this array's length and has to change with it.
    static const char* const versions[] = {"1", "1.0", "1.0.1", "9.9", "1.", "10", ""};
    std::vector<std::string> parts;
    // Three texts in four get a declaration, and a third of those a second "?>" directly after the
    // first, so that the declaration has two places to end.
    if (pick(4) != 0) {
        parts = {"<?", run(), "xml", run(), "version=\"", versions[pick(7)], "\"", run(), "?>"};
        if (pick(3) == 0)
            parts.push_back("?>");
    }
    // Thirteen parts. At most two are dropped below, so `parts` never becomes empty and
    // pick(parts.size()) stays valid.
    const std::vector<std::string> root = {
        run(), "<serviceOffering>", run(), "<ApplicationId>",    kId,  "</ApplicationId>", run(), "<VersionNumber>",
        "42",  "</VersionNumber>",  run(), "</serviceOffering>", run()};
    parts.insert(parts.end(), root.begin(), root.end());
    // Zero to two changes. Working on parts and not on bytes lets a change drop or repeat a whole
    // tag. The position is drawn anew each round because the size changes.
    for (std::size_t n = pick(3); n > 0; --n) {
        const std::size_t at = pick(parts.size());
        switch (pick(3)) {
        case 0: parts.erase(parts.begin() + static_cast<std::ptrdiff_t>(at)); break;
        case 1: parts.insert(parts.begin() + static_cast<std::ptrdiff_t>(at), parts[at]); break;
        default: parts.insert(parts.begin() + static_cast<std::ptrdiff_t>(at), anyParts[pick(anyParts.size())]);
        }
    }
    std::string text;
    for (const std::string& part : parts)
        text += part;
    // In one text of five, a single byte is overwritten with the first byte of a random piece. An
    // empty text has no position to pick.
    if (!text.empty() && pick(5) == 0)
        text[pick(text.size())] = anyParts[pick(anyParts.size())][0];
    return text;
}

}  // namespace

TEST(ShapeCheckTest, ReferenceIsTheShapeAsFirstWritten)
{
    // sizeof counts the terminating NUL, hence the - 1. The fixed length makes an edit that
    // lengthens or shortens the reference show up here.
    EXPECT_EQ(sizeof reference_shape::kPattern - 1, 212u);
    // The catalogue's pattern differs from it only in how the declaration ends.
    EXPECT_NE(std::string(oskaval::kOfferingShapePattern), reference_shape::kPattern);
}

TEST(ShapeCheckTest, AgreesWithTheReferenceOnGeneratedTexts)
{
    const boost::regex& reference = reference_shape::expression();
    // The fixed seed repeats the same texts on each run with the same standard library, so a
    // reported difference can be reproduced.
    std::mt19937 random(20261224);
    std::size_t compared = 0, accepted = 0, prefixes = 0, completable = 0;
    for (int i = 0; i < 30000; ++i) {
        const std::string text = generatedText(random);
        // Replaced by 0 or 1 before it is used, since a throw skips the text. That is why it can
        // be added to `accepted` as a count.
        int expected = -1;
        try {
            expected = reference_shape::verdict(text) ? 1 : 0;
        } catch (const std::runtime_error&) {
            continue;  // beyond the reference's limits: nothing to compare
        }
        ++compared;
        accepted += expected;
        const bool checked = OskavalTestPeer::isValid(text);
        // One report per differing text is enough; its beginnings are not compared as well.
        if (checked != (expected == 1)) {
            ADD_FAILURE() << "verdicts differ on " << testing::PrintToString(text);
            continue;
        }
        // The explainer reads how far a text can still be completed from
        // partial matches of the same expression: beginnings must agree too.
        for (int k = 0; k < 4 && !text.empty(); ++k) {
            // From one byte to the whole text. The lengths come from the same generator as the
            // texts, so a change in the number of draws here also changes the texts that follow.
            const std::size_t length = std::uniform_int_distribution<std::size_t>(1, text.size())(random);
            bool referenceCompletes = false;
            try {
                referenceCompletes = canBeCompleted(reference, text, length);
            } catch (const std::runtime_error&) {
                // The reference gave up on this beginning, so it is not counted in `prefixes`.
                continue;
            }
            ++prefixes;
            completable += referenceCompletes;
            // Not wrapped in a try: the catalogue's expression has to cope wherever the reference
            // did, and an exception here fails the test.
            EXPECT_EQ(canBeCompleted(*oskaval::offeringShapeExpression(), text, length), referenceCompletes)
                << "the first " << length << " bytes of " << testing::PrintToString(text);
        }
    }
    // The generated texts are worth comparing: many pass, many do not, and
    // beginnings of both kinds occur.
    EXPECT_GT(compared, 29000u);
    // At least 29,001 of the 30,000 texts must have been compared, so at most 999 may be skipped.
    // With all 30,000 compared, more than 1,500 and fewer than 24,000 must pass. Without such
    // bounds a generator that produced only bad texts would let the comparison succeed and prove
    // little.
    EXPECT_GT(accepted, compared / 20);
    EXPECT_LT(accepted, compared * 4 / 5);
    EXPECT_GT(completable, prefixes / 5);
    EXPECT_LT(completable, prefixes * 4 / 5);
}

TEST(ShapeCheckTest, HardTextsFailWithoutThrowing)
{
    // Runs of 8 MiB that made the reference backtrack at every place of the
    // run where a part of the shape could end.
    const std::size_t size = std::size_t(8) << 20;
    // Each text is built around a size of 8,388,608, so matching time that grew with the square of
    // the length would be noticed as well as an exception.
    for (const hard_shape_texts::HardText& hard : hard_shape_texts::kHardTexts) {
        SCOPED_TRACE(hard.name);
        // Starts as true so that a call that throws, and so assigns nothing, also fails the check
        // below it.
        bool valid = true;
        EXPECT_NO_THROW(valid = OskavalTestPeer::isValid(hard.make(size)));
        EXPECT_FALSE(valid);
    }
    // The same run in a text that passes.
    EXPECT_TRUE(OskavalTestPeer::isValid("<?xml version=\"1\"" + hard_shape_texts::repeated("?>", size) + body()));
}

// Goes through the peer and not through the expression alone, so the handling of blank lines and
// NUL bytes around the match is covered too.
TEST(ShapeCheckTest, Verdicts)
{
    for (const ShapeCase& c : shapeCases()) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(OskavalTestPeer::isValid(c.text), c.valid);
    }
}

TEST(ShapeCheckTest, LeavesTheCallersTextAlone)
{
    // The text has blanks at both ends, so a check that trimmed the caller's string in place would
    // shorten it. `original` is a separate copy to compare with.
    const std::string original = "\n  " + body() + "\n\n";
    std::string text = original;
    OskavalTestPeer::isValid(text);
    EXPECT_EQ(text, original);
}

namespace {

// Switches the C and C++ global locales to one in which bytes above 0x7F are
// letters, and back again.
class LetterLocale {
public:
    // Takes the first locale that is installed and does treat such bytes as letters. If none
    // qualifies, m_name stays empty and the test is skipped.
    LetterLocale()
    {
        // Systems spell the same locale differently, hence two forms for each language.
        for (const char* name : {"en_US.ISO-8859-1", "en_US.iso88591", "de_DE.ISO-8859-1", "de_DE.iso88591",
                                 "fr_FR.ISO-8859-1", "fr_FR.iso88591"}) {
            try {
                // Throws std::runtime_error for an unknown name, which moves the loop on to the
                // next one. It stands before setlocale so that such a name leaves the C locale
                // untouched.
                std::locale candidate(name);
                // isalpha follows the C locale, so setlocale has to come first. 0xE9 is an
                // accented letter in ISO-8859-1 and no letter in "C".
                if (std::setlocale(LC_ALL, name) && std::isalpha(0xE9)) {
                    // global() returns the locale it replaces, kept for the destructor. m_name is
                    // set after it and so marks a switch that has fully taken place.
                    m_previous = std::locale::global(candidate);
                    m_name = name;
                    return;
                }
            } catch (const std::runtime_error&) {
            }
        }
        // A setlocale above may have succeeded although isalpha then said no, so the C locale is
        // put back here as well.
        std::setlocale(LC_ALL, "C");
    }
    ~LetterLocale()
    {
        // With an empty name the constructor has already cleaned up. Otherwise the C locale is set
        // last, because std::locale::global can change it too; it ends as "C" whatever it was
        // before.
        if (!m_name.empty()) {
            std::locale::global(m_previous);
            std::setlocale(LC_ALL, "C");
        }
    }
    const std::string& name() const { return m_name; }

private:
    std::string m_name;
    std::locale m_previous;
};

}  // namespace

TEST(ShapeCheckTest, VerdictsIgnoreTheProcessLocale)
{
    // Lives until the end of the test body, so the locales are restored on the skip path as well.
    LetterLocale locale;
    if (locale.name().empty())
        GTEST_SKIP() << "no ISO-8859-1 locale is installed (scripts/install-deps makes en_US.ISO-8859-1)";
    for (const ShapeCase& c : shapeCases()) {
        SCOPED_TRACE(c.name);
        // The rows with bytes above 0x7F matter most here: 0xC3 is a letter in ISO-8859-1, so an
        // expression that followed the locale would take it for part of a word and refuse the row
        // "byte above 0x7F between tags", which must pass.
        EXPECT_EQ(OskavalTestPeer::isValid(c.text), c.valid);
    }
}
