// Oskaval::isValid: the catalogue's shape check of one document text.
#include <Oskaval.h>

#include "OfferingShape.h"

#include <string>

bool Oskaval::isValid(std::string text)
{
    const boost::regex& expression = oskaval::offeringShapeExpression();

    // The end is trimmed on the argument. The start is not copied away: the
    // match begins at the first character the trim keeps.
    const std::string::size_type last = text.find_last_not_of(oskaval::kShapeWhitespace);
    text.erase(last == std::string::npos ? 0 : last + 1);
    const std::string::size_type first = text.find_first_not_of(oskaval::kShapeWhitespace);
    const std::string::size_type start = first == std::string::npos ? text.size() : first;

    // Matched as a C string: the match sees the text up to its first NUL, so a
    // text holding a NUL can never cover its whole length.
    boost::cmatch match;
    const char* begin = text.c_str() + start;
    const bool matched = boost::regex_match(begin, match, expression, boost::regex_constants::match_default);
    return matched && static_cast<std::string::size_type>(match.length(0)) == text.size() - start;
}
