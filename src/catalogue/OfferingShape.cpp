// The shape pattern, the trimmed characters and the compiled expression.
#include "OfferingShape.h"

#include <locale>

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
const char kOfferingShapePattern[] =
    "(<\\?\\W*xml\\W*version=\"[0-9](\\.[0-9])?(\\.[0-9])?\"(?>\\W*?\\?>))?(\\W*)<serviceOffering>(\\W*)"
    "<ApplicationId>(.{8}-.{4}-.{4}-.{4}-.{12})</ApplicationId>(\\W*)<VersionNumber>([0-9]{1,5})"
    "</VersionNumber>(\\W*)</serviceOffering>";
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

const boost::regex& offeringShapeExpression()
{
    // Compiling costs far more than a match, and a compiled expression is
    // immutable and safe to share between threads: build it once.
    static const boost::regex expression =
        compileWithShapeSettings(std::string(kOfferingShapePattern, kOfferingShapePatternLength));
    return expression;
}

}  // namespace oskaval
