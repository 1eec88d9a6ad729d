#include "XmlDeclaration.h"

#include <cstring>
#include <string_view>

namespace suite_xml {

namespace {

// Word characters are ASCII letters, digits and "_", whatever the host's
// locale; every other byte, NUL included, is a non-word character.
bool isWordCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Returns the end of the loose declaration <\?\W*xml\W*version="D(.D)?(.D)?"\W*?\?>
// that starts at `p`, or nullptr when none starts there. The grammar is the
// offering shape's declaration (its home is the catalogue's shape pattern,
// which this layer cannot include; tests/suite/xml_declaration_test holds
// this scan to it). Each part of the form admits one reading only (a run of
// non-word characters stops at the word that follows it; the lazy run
// before "?>" stops at the first "?>"), so one pass decides.
const char* declarationEnd(const char* p, const char* end)
{
    const auto take = [&p, end](std::string_view literal) {
        if (static_cast<std::size_t>(end - p) < literal.size() || std::memcmp(p, literal.data(), literal.size()) != 0)
            return false;
        p += literal.size();
        return true;
    };
    const auto skipNonWord = [&p, end] {
        while (p != end && !isWordCharacter(*p))
            ++p;
    };
    if (!take("<?"))
        return nullptr;
    skipNonWord();
    if (!take("xml"))
        return nullptr;
    skipNonWord();
    if (!take("version=\"") || p == end || !isDigit(*p))
        return nullptr;
    ++p;
    for (int part = 0; part < 2 && end - p >= 2 && p[0] == '.' && isDigit(p[1]); ++part)
        p += 2;
    if (!take("\""))
        return nullptr;
    for (; p != end && !isWordCharacter(*p); ++p)
        if (end - p >= 2 && p[0] == '?' && p[1] == '>')
            return p + 2;
    return nullptr;
}

bool isLeadingWhiteSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

}  // namespace

DocumentStart readDocumentStart(const char* begin, const char* end)
{
    const char* rest = begin;
    while (rest != end && isLeadingWhiteSpace(*rest))
        ++rest;

    DocumentStart start;
    const char* const declaration = declarationEnd(rest, end);
    if (declaration != nullptr && std::memchr(rest, '\0', static_cast<std::size_t>(declaration - rest)) == nullptr) {
        rest = declaration;
        start.declarationSkipped = true;
    }
    start.skipped = static_cast<std::size_t>(rest - begin);

    // Line breaks counted as the parser counts them: CR LF is one.
    for (const char* p = begin; p != rest; ++p) {
        if (*p == '\n' || *p == '\r') {
            if (*p == '\r' && p + 1 != rest && p[1] == '\n')
                ++p;
            ++start.lineBreaks;
        }
    }
    return start;
}

unsigned long lineInText(const DocumentStart& start, unsigned long line) { return line + start.lineBreaks; }

}  // namespace suite_xml
