// ShapeReading.h - how far a text gets into the offering shape, in one pass.
//
// The explainer needs two things of a text that fails the shape: the length
// of its longest beginning that some continuation could still make into a
// whole match, and the pieces of the shape (ShapePieces.h) that this
// beginning has reached, each with the part of it that ends the text. Both
// come from one left-to-right reading of the text by an automaton made from
// the pieces: the set of places in the shape that the text read so far can
// stand at, stepped one character at a time until it is empty. The sets are
// made into a deterministic automaton as they are met, so a reading costs
// one table lookup a character, whatever the text; the verdict itself stays
// the catalogue's expression's (ShapeExplainer.cpp matches it once).
//
// The automaton is the pieces read as the shape reads them, the one
// exception written out: the declaration ends at the first "?>" after its
// version, as the shape's independent group makes it end.
//
// Threads: a pure function; each call builds its own automaton, so any
// number of threads may call it at once and nothing outlives a call.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace oskaval {

// A piece that a completable text has reached: the pieces before it are
// whole, and `done`, a beginning of this piece (possibly empty; for a piece
// other than a literal, possibly the whole piece), ends the text. Of a run
// only its last three characters are kept, all that a message looks at.
struct ReachedPiece {
    std::size_t piece;  // index into kShapePieces
    std::string done;
    bool runHoldsDeclarationEnd = false;  // a run of the declaration that holds "?>"
};

struct ShapeReading {
    // The length of the longest beginning of the text that some continuation
    // could make into a whole match of the shape; the text's length when the
    // whole text can be completed.
    std::size_t completable = 0;
    // That beginning is itself a whole match of the shape.
    bool wholeShape = false;
    // The pieces that beginning has reached, in piece order (a text can be
    // read in several ways: a "<" may end a run or begin a tag). When the
    // beginning has got past the declaration, the readings in which a run of
    // the declaration swallowed a "?>" are left out: the writer closed the
    // declaration there.
    std::vector<ReachedPiece> reached;
};

// Reads [begin, begin + length), a trimmed text without a NUL byte, into the
// shape. Returns how far it gets and what it has reached there. Throws
// std::bad_alloc.
ShapeReading readIntoShape(const char* begin, std::size_t length);

}  // namespace oskaval
