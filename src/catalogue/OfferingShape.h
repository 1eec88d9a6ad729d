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
// tool's explainer match against the very same expression, trimmed the very
// same way.
//
// Threads: the compiled expression is immutable and shared by every caller;
// it is freed when its module unloads or the process exits, and never under a
// match that is still running (QueryStatic.h).
#pragma once

#include "QueryStatic.h"

#include <boost/regex.hpp>

#include <cstddef>
#include <string>
#include <string_view>

namespace oskaval {

// The pattern, character for character. The XML declaration ends at the
// first "?>" after its version; the texts the pattern matches are those of
// the declaration's usual "\W*\?>", whose run may end at any "?>".
extern const char kOfferingShapePattern[];
extern const std::size_t kOfferingShapePatternLength;

// The XML declaration as the shape takes it, the pattern's optional first
// group: "<?", "xml" and "version=" with non-word characters between, a
// version of one to three one-digit parts in double quotes, and non-word
// characters up to the first "?>".
extern const char kShapeDeclarationPattern[];

// The characters the shape check trims from both ends: " \t\r\n\f\v".
extern const char kShapeWhitespace[];

// Returns true for the word characters of the shape's expression (\w): the
// ASCII letters, digits and "_"; every other byte is a non-word character.
inline bool isShapeWordCharacter(char c) noexcept
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Returns `pattern` compiled with the shape's settings: the classic locale
// and normal (Perl) syntax. Throws what boost::regex throws (boost::regex_error
// for a malformed pattern, std::bad_alloc).
boost::regex compileWithShapeSettings(const std::string& pattern);

// The compiled shape expression, for as long as the Use lives: hold it for
// the match only.
using ShapeExpressionUse = QueryStatic<const boost::regex>::Use;

// Returns a use of the compiled shape expression, built on first use with
// compileWithShapeSettings(). Throws as that does. Refused (empty) on the
// thread that is ending the process once the module's gate is closed
// (ExitGate.h); never returns on another thread then.
ShapeExpressionUse offeringShapeExpression();

// Returns the expression `use` holds. Throws std::runtime_error when the use
// was refused (a query's own steps are refused before they get here).
const boost::regex& expressionOf(const ShapeExpressionUse& use);

// The part [first, end) of a text that the shape check matches: what is left
// when its end and then its start are trimmed of kShapeWhitespace. A text of
// nothing but whitespace gives the empty part at 0.
struct ShapeSpan {
    std::size_t first;
    std::size_t end;
};

// Returns the trimmed part of `text`. Throws nothing.
ShapeSpan shapeSpanOf(std::string_view text) noexcept;

// The shape check: returns true when the trimmed part of `text` is one whole
// match of the shape. The match sees the text as a C string would, up to its
// first NUL byte, so a NUL byte inside the trimmed part fails the text. The
// text is matched where it lies: nothing of it is copied. Throws what
// Boost.Regex throws (std::bad_alloc, std::runtime_error past the library's
// limits on one match).
bool matchesOfferingShape(std::string_view text);

// The shape check as the manager's isValid makes it: on its own copy of the
// text, whose allocation may fail (std::bad_alloc) before the match. Returns
// and throws as matchesOfferingShape() does.
bool hasOfferingShape(std::string text);

}  // namespace oskaval
