// The shape pattern, the trimmed characters and the compiled expression.
#include "OfferingShape.h"

#include "QueryStatic.h"

#include <locale>
#include <stdexcept>

namespace oskaval {

// The declaration ends at the first "?>" after the version's closing quote:
// the run before it is an independent group, "(?>\W*?\?>)", that gives back
// nothing once matched. A run of non-word characters that holds "?>" can be
// read in one way only, as its part up to the first "?>" and the rest, which
// the run after the declaration takes; so the texts matched are those of the
// plain "\W*\?>" (whose run may end at any "?>" it holds), but a text that
// fails later is not tried again at every "?>" of the run. Every other part
// of the pattern can end in one place only, or in a fixed few (the version's
// optional digits), so a match costs time linear in the text, and the memory
// kept for backtracking stays the same whatever its length.
//
// The declaration's grammar lives here alone: the shape takes it as its
// optional first group, the explainer's pieces are held to it by a test, and
// the suite's parser passes over the same declarations with a scanner of its
// own (suite/src/XmlDeclaration.cpp), which a test holds to this pattern.
#define OSKAVAL_SHAPE_DECLARATION "<\\?\\W*xml\\W*version=\"[0-9](\\.[0-9])?(\\.[0-9])?\"(?>\\W*?\\?>)"
const char kShapeDeclarationPattern[] = OSKAVAL_SHAPE_DECLARATION;
const char kOfferingShapePattern[] =
    "(" OSKAVAL_SHAPE_DECLARATION ")?(\\W*)<serviceOffering>(\\W*)"
    "<ApplicationId>(.{8}-.{4}-.{4}-.{4}-.{12})</ApplicationId>(\\W*)<VersionNumber>([0-9]{1,5})"
    "</VersionNumber>(\\W*)</serviceOffering>";
#undef OSKAVAL_SHAPE_DECLARATION
const std::size_t kOfferingShapePatternLength = sizeof kOfferingShapePattern - 1;

const char kShapeWhitespace[] = " \t\r\n\f\v";

boost::regex compileWithShapeSettings(const std::string& pattern)
{
    // Imbuing the classic locale fixes \w to ASCII letters, digits and "_",
    // so a host that changes the global locale cannot change a verdict.
    boost::regex expression;
    expression.imbue(std::locale::classic());
    expression.assign(pattern, boost::regex_constants::normal);
    return expression;
}

namespace {

const boost::regex* compileShapeExpression()
{
    return new const boost::regex(
        compileWithShapeSettings(std::string(kOfferingShapePattern, kOfferingShapePatternLength)));
}

// Compiling costs far more than a match, and a compiled expression is
// immutable and safe to share between threads: built once, and kept until no
// match can run (see QueryStatic.h).
QueryStatic<const boost::regex> g_shapeExpression(&compileShapeExpression);

}  // namespace

ShapeExpressionUse offeringShapeExpression() { return ShapeExpressionUse(g_shapeExpression); }

const boost::regex& expressionOf(const ShapeExpressionUse& use)
{
    if (!use)
        throw std::runtime_error("the process is exiting: the shape expression may be gone");
    return *use;
}

ShapeSpan shapeSpanOf(std::string_view text) noexcept
{
    const std::size_t last = text.find_last_not_of(kShapeWhitespace);
    if (last == std::string_view::npos)
        return ShapeSpan{0, 0};
    return ShapeSpan{text.find_first_not_of(kShapeWhitespace), last + 1};
}

bool matchesOfferingShape(std::string_view text)
{
    const ShapeExpressionUse expression = offeringShapeExpression();

    // Trimmed at both ends by the bounds of the match, not by a copy.
    const ShapeSpan span = shapeSpanOf(text);
    const char* begin = text.data() + span.first;
    const char* end = text.data() + span.end;
    // A match of the text as a C string sees it up to its first NUL, so a
    // text holding a NUL can never cover its whole length.
    if (text.substr(span.first, span.end - span.first).find('\0') != std::string_view::npos)
        return false;
    boost::cmatch match;
    return boost::regex_match(begin, end, match, expressionOf(expression), boost::regex_constants::match_default);
}

bool hasOfferingShape(std::string text) { return matchesOfferingShape(text); }

}  // namespace oskaval
