// The shape pattern, the trimmed characters and the compiled expression.
#include "OfferingShape.h"

#include <locale>

namespace oskaval {

const char kOfferingShapePattern[] =
    "(<\\?\\W*xml\\W*version=\"[0-9](\\.[0-9])?(\\.[0-9])?\"\\W*\\?>)?(\\W*)<serviceOffering>(\\W*)"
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
