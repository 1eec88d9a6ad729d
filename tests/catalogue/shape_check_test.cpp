#include "OfferingText.h"
#include "OskavalTestPeer.h"

#include "catalogue/OfferingShape.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cctype>
#include <locale>

namespace {

const std::string kId = "6f9619ff-8b86-d011-b42d-00c04fc964ff";

// The document's body around a given ApplicationId text and VersionNumber text.
std::string body(const std::string& id = kId, const std::string& version = "3") { return offeringBody(id, version); }

struct ShapeCase {
    const char* name;
    std::string text;
    bool valid;
};

const std::vector<ShapeCase>& shapeCases()
{
    static const std::vector<ShapeCase> cases = {
        // The root element alone, and the declaration forms.
        {"root only", body(), true},
        {"compact root", "<serviceOffering><ApplicationId>" + kId +
                             "</ApplicationId><VersionNumber>0</VersionNumber></serviceOffering>", true},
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
        {"attribute on child", "<serviceOffering><ApplicationId id=\"1\">" + kId +
                                   "</ApplicationId><VersionNumber>3</VersionNumber></serviceOffering>", false},
        {"blank inside tag", "<serviceOffering><ApplicationId >" + kId +
                                 "</ApplicationId><VersionNumber>3</VersionNumber></serviceOffering>", false},
        {"element in other case", "<serviceoffering>" + body().substr(17), false},
        {"self-closing version", "<serviceOffering><ApplicationId>" + kId +
                                     "</ApplicationId><VersionNumber/></serviceOffering>", false},
        {"children swapped", "<serviceOffering><VersionNumber>3</VersionNumber><ApplicationId>" + kId +
                                 "</ApplicationId></serviceOffering>", false},
        {"further element", "<serviceOffering><ApplicationId>" + kId +
                                "</ApplicationId><VersionNumber>3</VersionNumber><Name>n</Name></serviceOffering>", false},
        // Between the tags.
        {"punctuation between tags", "<serviceOffering> - . ; <ApplicationId>" + kId +
                                         "</ApplicationId>\t\f<VersionNumber>3</VersionNumber>\r\n</serviceOffering>", true},
        {"underscore between tags", "<serviceOffering>_<ApplicationId>" + kId +
                                        "</ApplicationId><VersionNumber>3</VersionNumber></serviceOffering>", false},
        {"text between tags", "<serviceOffering>a<ApplicationId>" + kId +
                                  "</ApplicationId><VersionNumber>3</VersionNumber></serviceOffering>", false},
        {"byte above 0x7F between tags", "<serviceOffering>\xC3\xA9<ApplicationId>" + kId +
                                             "</ApplicationId><VersionNumber>3</VersionNumber></serviceOffering>", true},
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

}  // namespace

namespace {

// The shape expression, character for character as the document format
// fixes it (212 characters): the reference that the catalogue's own check is
// compared with.
const std::string kReferenceShape =
    R"((<\?\W*xml\W*version="[0-9](\.[0-9])?(\.[0-9])?"\W*\?>)?(\W*)<serviceOffering>(\W*))"
    R"(<ApplicationId>(.{8}-.{4}-.{4}-.{4}-.{12})</ApplicationId>(\W*)<VersionNumber>)"
    R"(([0-9]{1,5})</VersionNumber>(\W*)</serviceOffering>)";

// The reference judgement, written out plainly: both ends trimmed of
// " \t\r\n\f\v", then a whole match of the reference expression (Perl
// syntax, ASCII word characters) over the text before its first NUL, which
// must be the whole trimmed text.
bool referenceVerdict(const std::string& text)
{
    static const boost::regex expression = [] {
        boost::regex e;
        e.imbue(std::locale::classic());
        e.assign(kReferenceShape, boost::regex_constants::normal);
        return e;
    }();
    const char* const blanks = " \t\r\n\f\v";
    const std::string::size_type first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return false;
    const std::string trimmed = text.substr(first, text.find_last_not_of(blanks) + 1 - first);
    boost::cmatch match;
    return boost::regex_match(trimmed.c_str(), match, expression) &&
           static_cast<std::size_t>(match.length(0)) == trimmed.size();
}

}  // namespace

TEST(ShapeCheckTest, VerdictsAreThoseOfTheReferenceExpression)
{
    EXPECT_EQ(kReferenceShape.size(), 212u) << "the reference is not the 212-character expression";
    for (const ShapeCase& c : shapeCases()) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(referenceVerdict(c.text), c.valid) << "the case table disagrees with the reference";
        EXPECT_EQ(OskavalTestPeer::isValid(c.text), referenceVerdict(c.text));
    }
}

TEST(ShapeCheckTest, Verdicts)
{
    for (const ShapeCase& c : shapeCases()) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(OskavalTestPeer::isValid(c.text), c.valid);
    }
}

TEST(ShapeCheckTest, LeavesTheCallersTextAlone)
{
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
    LetterLocale()
    {
        for (const char* name : {"en_US.ISO-8859-1", "en_US.iso88591", "de_DE.ISO-8859-1", "de_DE.iso88591",
                                 "fr_FR.ISO-8859-1", "fr_FR.iso88591"}) {
            try {
                std::locale candidate(name);
                if (std::setlocale(LC_ALL, name) && std::isalpha(0xE9)) {
                    m_previous = std::locale::global(candidate);
                    m_name = name;
                    return;
                }
            } catch (const std::runtime_error&) {
            }
        }
        std::setlocale(LC_ALL, "C");
    }
    ~LetterLocale()
    {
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
    LetterLocale locale;
    if (locale.name().empty())
        GTEST_SKIP() << "no ISO-8859-1 locale is installed (scripts/install-deps makes en_US.ISO-8859-1)";
    for (const ShapeCase& c : shapeCases()) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(OskavalTestPeer::isValid(c.text), c.valid);
    }
}
