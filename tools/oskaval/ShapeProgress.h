// ShapeProgress.h - how far into the offering shape a text gets.
//
// The explainer's view of a text, from Boost.Regex alone: whether it is a
// whole shape, the longest beginning of it that some continuation could still
// make into a whole match (partial matching, binary-searched), and which
// pieces of the shape (ShapePieces.h) such a beginning has reached. All
// matching uses the catalogue's expression, or expressions built from the
// pieces with the same settings.
//
// Threads: pure functions; any number of threads may call them at once (the
// compiled expressions are built once and shared).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace oskaval::tool {

// Returns true when [begin, begin + length) is a whole match of the shape.
bool isWholeShape(const char* begin, std::size_t length);

// Returns the length of the longest beginning of [begin, begin + length)
// that some continuation could make into a whole match; `length` itself when
// the whole text can be completed.
std::size_t completableLength(const char* begin, std::size_t length);

// A piece that a completable text has reached: the pieces before it are
// whole, and `done`, a proper beginning of this piece (possibly empty), ends
// the text.
struct ReachedPiece {
    std::size_t piece;  // index into kShapePieces
    std::string done;
};

// Returns every piece that the completable text [begin, begin + length) has
// reached, in piece order (a text can be read in several ways: a "<" may end
// a run or begin a tag). When the text has got past the declaration, the
// readings in which a run of the declaration swallowed its closing "?>" are
// left out. Returns an empty list for a text that cannot be completed.
std::vector<ReachedPiece> reachedPieces(const char* begin, std::size_t length);

}  // namespace oskaval::tool
