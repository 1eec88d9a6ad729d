// ShapeFaults.h - what a text that leaves the offering shape got wrong.
//
// Given how far a text gets into the shape (ShapeReading.h), says in words
// what the shape expects where it stops fitting, with a code of Faults.h for
// the common slips (a misspelt or missing element, elements out of order,
// blanks or braces around the ApplicationId, a bad VersionNumber, a comment
// with words, a declaration in single or typographic quotes, with an
// encoding, or with a bad version) and shape-mismatch for the rest, and
// where the caret belongs: where the text stops fitting, or, for a missing
// element or something standing around the ApplicationId, where the author
// has to make the change. Nothing here decides a verdict.
//
// Threads: pure functions; any thread.
#pragma once

#include "Faults.h"

#include "ShapeReading.h"

#include <cstddef>
#include <string>

namespace oskaval {

// What stands where the text stops fitting.
enum class FaultNext { Character, End, Nul };

struct FaultWording {
    FaultCode code = FaultCode::ShapeMismatch;
    std::string message;  // what the shape expects, and why
    std::size_t at = 0;   // offset in the text for the caret
    // For a fault of a tag (missing-element, misspelt-element): the tag the
    // shape expects there ("<ApplicationId>"); otherwise empty.
    std::string tag;
};

// Words the fault of the trimmed text [begin, begin + length) (no NUL byte
// in it), read as `reading`: at reading.completable stands `next` (the
// character there, the text's end, or a NUL byte that ends it). Returns the
// code, the message and the caret's place. Throws std::bad_alloc.
FaultWording describeFault(const char* begin, std::size_t length, const ShapeReading& reading, FaultNext next);

}  // namespace oskaval
