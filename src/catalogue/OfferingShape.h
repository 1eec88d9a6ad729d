// OfferingShape.h - the one shape an offering document may have.
//
// The shape is a fixed regular expression over the whole trimmed text: an
// optional XML declaration, then <serviceOffering> holding <ApplicationId>
// (36 characters with UUID dashes) and <VersionNumber> (one to five digits),
// with only non-word characters between the tags. Word characters are the
// ASCII letters, digits and "_", whatever the process's locale. The pattern
// is written so that no text makes a match backtrack more than a fixed number
// of times over any character: a match costs time linear in the text and
// never reaches Boost.Regex's limits on steps or on backtracking memory.
//
// These definitions stand alone (the archive oskaval_shape), apart from the
// manager's isValid, so that the catalogue's shape check and the oskaval
// tool's explainer match against the very same expression.
//
// Threads: the compiled expression is immutable and shared by every caller.
#pragma once

#include <boost/regex.hpp>

#include <cstddef>
#include <string>

namespace oskaval {

// The pattern, character for character. The XML declaration ends at the
// first "?>" after its version; the texts the pattern matches are those of
// the declaration's usual "\W*\?>", whose run may end at any "?>".
extern const char kOfferingShapePattern[];
extern const std::size_t kOfferingShapePatternLength;

// The characters the shape check trims from both ends: " \t\r\n\f\v".
extern const char kShapeWhitespace[];

// Returns `pattern` compiled with the shape's settings: the classic locale
// and normal (Perl) syntax. Throws what boost::regex throws (boost::regex_error
// for a malformed pattern, std::bad_alloc).
boost::regex compileWithShapeSettings(const std::string& pattern);

// Returns the compiled shape expression, built on first use with
// compileWithShapeSettings(). Throws as that does.
const boost::regex& offeringShapeExpression();

}  // namespace oskaval
