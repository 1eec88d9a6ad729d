// ReferenceShape.h - the offering shape as it was first written, the
// reference that the catalogue's shape check is compared with.
//
// The pattern below admits exactly the texts the catalogue's pattern admits,
// but its declaration's run may end at any "?>" the run holds, so a text that
// fails after a long run of "?>" is tried again at each of them: its cost
// grows with the square of such a run, and past Boost.Regex's limits it
// throws std::runtime_error. Tests and fuzz targets hold the catalogue's
// verdicts equal to its verdicts on texts where it completes.
//
// Header only, for the tests and the fuzz targets alike. Threads: the
// compiled expression is built once and shared, as the catalogue's is.
#pragma once

#include "catalogue/OfferingShape.h"

#include <boost/regex.hpp>

#include <cstddef>
#include <string>

namespace reference_shape {

inline const char kPattern[] = R"((<\?\W*xml\W*version="[0-9](\.[0-9])?(\.[0-9])?"\W*\?>)?(\W*)<serviceOffering>(\W*))"
                               R"(<ApplicationId>(.{8}-.{4}-.{4}-.{4}-.{12})</ApplicationId>(\W*)<VersionNumber>)"
                               R"(([0-9]{1,5})</VersionNumber>(\W*)</serviceOffering>)";

// Returns the reference compiled with the shape's settings.
inline const boost::regex& expression()
{
    static const boost::regex compiled = oskaval::compileWithShapeSettings(kPattern);
    return compiled;
}

// Returns the reference's verdict on `text`, reached as the shape check is
// described: both ends trimmed of the shape's whitespace, matched as a C
// string, the match covering the whole trimmed text. Throws
// std::runtime_error where the reference gives up.
inline bool verdict(const std::string& text)
{
    const std::size_t last = text.find_last_not_of(oskaval::kShapeWhitespace);
    if (last == std::string::npos)
        return false;
    const std::size_t first = text.find_first_not_of(oskaval::kShapeWhitespace);
    const std::string trimmed = text.substr(first, last + 1 - first);
    boost::cmatch match;
    return boost::regex_match(trimmed.c_str(), match, expression()) &&
           static_cast<std::size_t>(match.length(0)) == trimmed.size();
}

}  // namespace reference_shape
