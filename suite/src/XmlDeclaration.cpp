#include "XmlDeclaration.h"

#include <boost/regex.hpp>

#include <cstring>
#include <locale>

namespace suite_xml {

namespace {

// The loose declaration. The run before "?>" is lazy so that the
// declaration ends at its first "?>", as XML reads it: a comment that holds
// "?>" after the declaration stays part of the document.
const char kDeclarationPattern[] = R"(<\?\W*xml\W*version="[0-9](\.[0-9])?(\.[0-9])?"\W*?\?>)";

const boost::regex& declarationExpression()
{
    // Built once and shared: a compiled expression is immutable and safe to
    // match from many threads. The classic locale fixes \W to everything but
    // ASCII letters, digits and "_", whatever the host's global locale.
    static const boost::regex expression = [] {
        boost::regex e;
        e.imbue(std::locale::classic());
        e.assign(kDeclarationPattern, boost::regex_constants::normal);
        return e;
    }();
    return expression;
}

bool isLeadingWhiteSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

bool isUtf8Continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

DocumentStart readDocumentStart(const char* begin, const char* end)
{
    const char* rest = begin;
    while (rest != end && isLeadingWhiteSpace(*rest))
        ++rest;

    DocumentStart start;
    if (end - rest >= 2 && rest[0] == '<' && rest[1] == '?') {
        using namespace boost::regex_constants;
        boost::cmatch match;
        if (boost::regex_search(rest, end, match, declarationExpression(), match_default | match_continuous)
            && std::memchr(rest, '\0', static_cast<std::size_t>(match.length(0))) == nullptr) {
            rest += match.length(0);
            start.declarationSkipped = true;
        }
    }
    start.skipped = static_cast<std::size_t>(rest - begin);

    // Line breaks counted as the parser counts them: CR LF is one.
    for (const char* p = begin; p != rest; ++p) {
        if (*p == '\n' || *p == '\r') {
            if (*p == '\r' && p + 1 != rest && p[1] == '\n')
                ++p;
            ++start.lineBreaks;
            start.lastLineColumns = 0;
        } else if (!isUtf8Continuation(*p)) {
            ++start.lastLineColumns;
        }
    }
    return start;
}

std::pair<unsigned long, unsigned long> positionInText(const DocumentStart& start,
                                                       unsigned long line, unsigned long column)
{
    const unsigned long columnInText = line == 1 ? column + start.lastLineColumns : column;
    return {line + start.lineBreaks, columnInText + 1};
}

}  // namespace suite_xml
