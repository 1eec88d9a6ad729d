#include "OfferingShape.h"

#include <Oskaval.h>

#include <locale>

namespace oskaval {

const char kOfferingShapePattern[] =
    "(<\\?\\W*xml\\W*version=\"[0-9](\\.[0-9])?(\\.[0-9])?\"\\W*\\?>)?(\\W*)<serviceOffering>(\\W*)"
    "<ApplicationId>(.{8}-.{4}-.{4}-.{4}-.{12})</ApplicationId>(\\W*)<VersionNumber>([0-9]{1,5})"
    "</VersionNumber>(\\W*)</serviceOffering>";
const std::size_t kOfferingShapePatternLength = sizeof kOfferingShapePattern - 1;

const char kShapeWhitespace[] = " \t\r\n\f\v";

const boost::regex& offeringShapeExpression()
{
    // Compiling costs far more than a match, and a compiled expression is
    // immutable and safe to share between threads: build it once. Imbuing the
    // classic locale fixes \w to ASCII letters, digits and "_", so a host that
    // changes the global locale cannot change a verdict.
    static const boost::regex expression = [] {
        boost::regex e;
        e.imbue(std::locale::classic());
        e.assign(kOfferingShapePattern, kOfferingShapePattern + kOfferingShapePatternLength,
                 boost::regex_constants::normal);
        return e;
    }();
    return expression;
}

}  // namespace oskaval

bool Oskaval::isValid(std::string text)
{
    const boost::regex& expression = oskaval::offeringShapeExpression();

    // The end is trimmed on the argument, the start on a copy.
    const std::string::size_type last = text.find_last_not_of(oskaval::kShapeWhitespace);
    text.erase(last == std::string::npos ? 0 : last + 1);
    const std::string::size_type first = text.find_first_not_of(oskaval::kShapeWhitespace);
    std::string trimmed(text, first == std::string::npos ? text.size() : first);

    // Matched as a C string: the match sees the text up to its first NUL, so a
    // text holding a NUL can never cover its whole length.
    boost::cmatch match;
    const char* begin = trimmed.c_str();
    const bool matched = boost::regex_match(begin, match, expression, boost::regex_constants::match_default);
    return matched && static_cast<std::string::size_type>(match.length(0)) == trimmed.size();
}
