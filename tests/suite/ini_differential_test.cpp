// The suite's INI reader against QtCore's own QSettings (Qt 6's, whose
// reading of names the reader follows): the same values on every text that
// QSettings reads, save the reader's documented deviations (IniText.h), on a
// table of texts and on texts made from them by seeded mutations.
#include "IniAgreement.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <QtGlobal>

#include <cstddef>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

struct Case {
    std::string text;
    const char* expected;  // "same", or the deviation the reader documents
};

// Texts of the dialect and its edges; each row says whether the reader must
// read it as QSettings does or by which documented deviation it differs.
const Case kCases[] = {
    {"[Directories]\nVarPath=/srv/var\n", "same"},
    {"Top=1\n[General]\nAlso=2\n[general]\nLow=3\n[%General]\nG=4\n[D]\nV=5\n", "same"},
    {"[D]\n  V \t=  a b  \n", "same"},
    {"; one\n[D] ; two\n  ; three\nV=/srv/var ; four\n", "same"},
    {"[D]\nV=\" a ; b \"\nW=\"x\"y\nX=\"x\" y \nY=a \"b\" c\n", "same"},
    {"[D]\nV=\\\"q\\\" \\\\ \\t\\x41\\101\\?\\'\\a\\b\\f\\n\\r\\v\n", "same"},
    {"[D]\nV=C:\\qa\nW=C:\\\\srv\n", "same"},
    // An escaped backslash at a line's end joins nothing.
    {"[Directories]\nVarPath=C:\\\\Data\\\\\nLogPath=C:\\\\Logs\n", "same"},
    {"[A]\nV=x\\\\\n[Directories]\nVarPath=/srv/var\n", "same"},
    {"[D]\nV=/srv/\\\nvar\nW=a\\\r\nb\nX=a\\\n\rb\n", "same"},
    // A comment that ends in a backslash joins nothing either.
    {"; a comment \\\n[Directories]\nVarPath=/srv/var\n", "same"},
    {"[D]\nV=1 ; a comment \\\nW=2\n", "same"},
    {"[D]\r\nV=1\rW=2\r\n", "same"},
    {"\xEF\xBB\xBFV=1\n[D]\nW=2\n", "same"},
    {"\xEF\xBB\xBF\xEF\xBB\xBFV=1\n", "same"},
    {"\xEF\xBB\xBF  V=1\n", "same"},
    {"[a%20b]\nk%2Fj=1\nx\\y=2\nu%U00e9=3\n%Uzzzz=4\n%4=5\n", "same"},
    {"[D]\nI=@Invalid()\nB=@ByteArray(/srv)\nA=@@home\n", "same"},
    {"[D]\nV=1\nV=2\nv=3\n", "same"},
    {"[D]\nV=/srv/\xC3\xA9\n", "same"},
    // Blanks around names, \v and \f among them.
    {"\v[D]\n", "same"},
    {"[\v D \f]\n\f V \v= x\n", "same"},
    {"[D]\nV=\v x \f\n", "same"},
    // Escapes with every digit that follows, kept to sixteen bits.
    {"[D]\nV=\\x123456\nW=\\x41g\nX=\\1012\nY=\\0\n", "same"},
    {"[D]\nV=\\xD83D\\xDE00\nW=\\xD83D\n", "same"},
    {"[D]\nV=\\x41\\x\n", "\\x without hexadecimal digits"},
    {"[D]\nV=a \\", "same"},
    // "[]" and other keys that no lookup finds.
    {"[D]\nV=1\n[]\nW=2\n", "same"},
    {"[D]\na\\\\b=1\nc\\=2\n", "same"},
    // A byte-order mark at a name's or a value's start.
    {"[\xEF\xBB\xBF"
     "D]\n\xEF\xBB\xBFV=1\nW=\xEF\xBB\xBFx\nX=a\xEF\xBB\xBF\n",
     "same"},
    // A line end inside a name, after "\" or inside quotes.
    {"[D]\nk\\\ney=1\n", "same"},
    {"[D\\\nE]\nV=1\n", "same"},
    {"[D]\nV=\"a\nb\"\nW=1\n", "same"},
    {"[a\"b]\nV=1\n", "same"},
    // ";" and quotes inside a key.
    {"[D]\na;b=c\n", "same"},
    {"[D]\na\"b=c\"=d\n", "same"},
    {"[D;x]\nV=1\n", "same"},
    {"[D]x\nV=1\n", "same"},
    // Malformed: QSettings reports a format error, the reader refuses.
    {"[Directories\nVarPath=x\n", "same"},
    {"[D]\nnothing\n", "same"},
    {"[D\n]\nV=1\n", "same"},
    {"[D]\nV=a\x00"
     "b\n"s,
     "same"},
    // The documented deviations.
    {"[D]\nV=a, b\n", "list"},
    {"[D]\nV=\"a\",b\n", "list"},
    {"[D]\nO=@Size(1 2)\n", "typed value"},
    {"# a comment\n[D]\nV=1\n", "hash comment"},
    {"[D]\n#V=1\n", "hash comment"},
    {"[D]\nV=/srv/\xFF\n", "not UTF-8"},
    {"[D]\nV=@ByteArray(\xC3\xA9)\n", "byte array outside ASCII"},
    {"[D]\nV=\"x\n", "a quote is left open"},
    {"[D]\nV=\\xg\n", "\\x without hexadecimal digits"},
    {"[D]\n=x\n", "the key is empty"},
    {"\xEF\xBB\xBF[D]\r\nV=1\r\n", "byte-order mark"},
    {"\xEF\xBB\xBF; a comment\nV=1\n", "byte-order mark"},
};

std::string expectedOf(const IniComparison& c)
{
    return c.agreement == IniAgreement::Same        ? "same"
           : c.agreement == IniAgreement::Deviation ? c.deviation
                                                    : "differs";
}

// Pieces that mutations put into texts: the dialect's own characters.
const std::vector<std::string> kPieces = {
    "\\",       "\"",  ";",   "#",    "=",       "[", "]",  ",",          "%",
    "%U",       "%2F", "x",   "0",    "7",       "a", "F",  " ",          "\t",
    "\v",       "\f",  "\r",  "\n",   "\r\n",    "@", "@@", "@Invalid()", "\xEF\xBB\xBF",
    "\xC3\xA9", "\\x", "\\0", "\\\\", "General", "/",
};

// A text made from `base` by one to four random insertions, deletions,
// replacements and repetitions.
std::string mutated(std::string text, std::mt19937& random)
{
    const auto pick = [&](std::size_t bound) { return std::uniform_int_distribution<std::size_t>(0, bound)(random); };
    const std::size_t count = 1 + pick(3);
    for (std::size_t k = 0; k < count; ++k) {
        const std::size_t at = pick(text.size());
        const std::string& piece = kPieces[pick(kPieces.size() - 1)];
        switch (pick(3)) {
        case 0: text.insert(at, piece); break;
        case 1: text.erase(at, 1 + pick(2)); break;
        case 2: text.replace(at, 1, piece); break;
        default: text.insert(at, text.substr(at, pick(8))); break;
        }
    }
    return text;
}

class IniDifferentialTest : public testing::Test {
protected:
    void SetUp() override
    {
#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
        GTEST_SKIP() << "the reader reads names as Qt 6's QSettings does; Qt 5's reads them as Latin-1 and "
                        "trims only spaces and tabs around a key";
#endif
    }

    // Each text gets a file name of its own: QSettings caches by name.
    IniComparison compare(const std::string& text)
    {
        return compareWithQSettings(text, m_folder.pathOf("t" + std::to_string(m_files++) + ".ini"));
    }

    TempFolder m_folder;
    int m_files = 0;
};

}  // namespace

TEST_F(IniDifferentialTest, ReadsTheTableAsQSettingsSaveTheDocumentedDeviations)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::PrintToString(c.text));
        const IniComparison result = compare(c.text);
        EXPECT_EQ(expectedOf(result), c.expected) << result.detail;
    }
}

// Texts made from the table by seeded mutations: every one that QSettings
// reads, the reader reads alike, or differs by a documented deviation.
TEST_F(IniDifferentialTest, ReadsMutatedTextsAsQSettingsSaveTheDocumentedDeviations)
{
    const int kTexts = 4000;
    std::mt19937 random(35);
    std::map<std::string, int> counts;
    int differing = 0;
    for (int n = 0; n < kTexts; ++n) {
        const std::string text = mutated(kCases[std::size_t(n) % std::size(kCases)].text, random);
        const IniComparison result = compare(text);
        ++counts[expectedOf(result)];
        if (result.agreement == IniAgreement::Differs && ++differing <= 10)
            ADD_FAILURE() << testing::PrintToString(text) << ": " << result.detail;
    }
    EXPECT_EQ(differing, 0);
    std::string figures;
    for (const auto& [name, count] : counts)
        figures += " " + name + " " + std::to_string(count);
    std::cout << "of " << kTexts << " mutated texts:" << figures << '\n';
}
