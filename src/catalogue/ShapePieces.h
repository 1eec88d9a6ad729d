// ShapePieces.h - the offering shape cut into the pieces it is made of.
//
// To say where a text stops fitting the shape, the explainer needs to know
// which part of the shape a text has reached. The catalogue's pattern is the
// concatenation, in order, of these pieces: the XML declaration (pieces 0 to
// 10, optional as one group) and then the root element with its two children
// (pieces 11 to 22). Where the declaration stands whole, its last run and
// "?>" (pieces 9 and 10) are joined as the shape joins them, into one group
// that ends at the first "?>". shapePatternFromPieces() puts them back together, and a
// test holds the result equal, character for character, to the catalogue's
// pattern, so the pieces cannot drift from the shape they describe.
//
// Threads: constant data and pure functions; any thread.
#pragma once

#include <cstddef>
#include <string>

namespace oskaval {

enum class PieceKind {
    Literal,     // fixed characters
    Run,         // a run of non-word characters, possibly empty
    Digit,       // one ASCII digit
    DotDigit,    // optionally "." and one ASCII digit
    Identifier,  // 36 characters with "-" at places 9, 14, 19 and 24
    Digits       // one to five ASCII digits
};

struct ShapePiece {
    const char* pattern;  // the piece as it stands in the pattern
    PieceKind kind;
    const char* text;  // for a Literal, the characters it stands for; otherwise empty
    bool inDeclaration;
};

extern const ShapePiece kShapePieces[];
extern const std::size_t kShapePieceCount;
// Pieces [0, kDeclarationPieceCount) are the XML declaration.
constexpr std::size_t kDeclarationPieceCount = 11;
// Returns true for the 1-based places of the ApplicationId that must hold
// "-" (9, 14, 19 and 24), false for the others.
bool isIdentifierDashPlace(std::size_t place);

// Returns the shape pattern put together from the pieces.
std::string shapePatternFromPieces();

}  // namespace oskaval
