/*
 * Keeps the offering shape as one ordered table that serves two readers. shapePatternFromPieces()
 * joins the pattern column into a regular expression, while the automaton in ShapeReading.cpp
 * steps through the same rows by kind and text. Both go by index, so the declaration's rows must
 * stay first and number kDeclarationPieceCount.
 */
#include "ShapePieces.h"

namespace oskaval {

// The pattern strings of rows 9 and 10 never reach the joined pattern, because
// declarationPattern() writes that part itself; a change to either belongs in both places.
const ShapePiece kShapePieces[] = {
    {"<\\?", PieceKind::Literal, "<?", true},
    {"\\W*", PieceKind::Run, "", true},
    {"xml", PieceKind::Literal, "xml", true},
    {"\\W*", PieceKind::Run, "", true},
    {"version=\"", PieceKind::Literal, "version=\"", true},
    {"[0-9]", PieceKind::Digit, "", true},
    {"(\\.[0-9])?", PieceKind::DotDigit, "", true},
    {"(\\.[0-9])?", PieceKind::DotDigit, "", true},
    {"\"", PieceKind::Literal, "\"", true},
    {"\\W*", PieceKind::Run, "", true},
    {"\\?>", PieceKind::Literal, "?>", true},
    {"(\\W*)", PieceKind::Run, "", false},
    {"<serviceOffering>", PieceKind::Literal, "<serviceOffering>", false},
    {"(\\W*)", PieceKind::Run, "", false},
    {"<ApplicationId>", PieceKind::Literal, "<ApplicationId>", false},
    {"(.{8}-.{4}-.{4}-.{4}-.{12})", PieceKind::Identifier, "", false},
    {"</ApplicationId>", PieceKind::Literal, "</ApplicationId>", false},
    {"(\\W*)", PieceKind::Run, "", false},
    {"<VersionNumber>", PieceKind::Literal, "<VersionNumber>", false},
    {"([0-9]{1,5})", PieceKind::Digits, "", false},
    {"</VersionNumber>", PieceKind::Literal, "</VersionNumber>", false},
    {"(\\W*)", PieceKind::Run, "", false},
    {"</serviceOffering>", PieceKind::Literal, "</serviceOffering>", false},
};
const std::size_t kShapePieceCount = sizeof kShapePieces / sizeof kShapePieces[0];

// Groups of 8, 4, 4, 4 and 12 characters put the first dash at 8 + 1 = 9, the next ones 5 further
// each.
bool isIdentifierDashPlace(std::size_t place) { return place == 9 || place == 14 || place == 19 || place == 24; }

namespace {

// The range is half-open: joinPieces(0, 9) ends with row 8, the version's closing quote.
std::string joinPieces(std::size_t from, std::size_t to)
{
    std::string pattern;
    for (std::size_t i = from; i < to; ++i)
        pattern += kShapePieces[i].pattern;
    return pattern;
}

// The whole declaration. Its last run and "?>" are written as the shape
// writes them, as one group that ends at the first "?>", so that a pattern
// holding the whole declaration costs linear time like the shape.
std::string declarationPattern() { return joinPieces(0, kDeclarationPieceCount - 2) + "(?>\\W*?\\?>)"; }

}  // namespace

std::string shapePatternFromPieces()
{
    return "(" + declarationPattern() + ")?" + joinPieces(kDeclarationPieceCount, kShapePieceCount);
}

}  // namespace oskaval
