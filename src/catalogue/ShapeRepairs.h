// ShapeRepairs.h - what mends one fault of the shape in a document's bytes.
//
// For a fault the explainer found (ShapeExplainer.h), the edits of the
// file's bytes that mend it. A mending is either a repair the engine offers
// (the fault is mechanical: the byte-order mark, UTF-16, the declaration's
// quotes or its attributes beyond the version, blanks or braces around the
// identifier, an element name in the wrong case, VersionNumber before
// ApplicationId; a start tag's case is mended in the end tag that closes
// the element too, where that end tag is sure, so that one slip is one fault
// with one repair), or one made only in a copy of the text so that the
// explainer can read on past the fault: a bad VersionNumber read as "0", a
// bad declaration version as "1.0", a comment with words left out, a
// misspelt name read as the expected one, an ApplicationId of the wrong form
// read as one of the right form, a missing element or tag put in with such
// values. Those would change the author's values or drop the author's
// words, or make them up, so they are never offered. A fault with no
// mending at all (any other shape-mismatch) hides what follows it.
//
// Threads: pure functions; any thread.
#pragma once

#include "Repair.h"
#include "ShapeExplainer.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace oskaval {

struct Mending {
    std::vector<Edit> edits;  // in the order of their offsets, none overlapping
    bool offered = false;     // a repair the engine offers; otherwise only to read on
    std::string description;  // what it does, for a person
};

// Returns the mending of `finding` (a fault: fits is false) in `bytes`, the
// file's bytes in which the explainer found it, or nothing when the fault
// cannot be mended without its author and hides what follows. Throws
// std::bad_alloc.
std::optional<Mending> mendingOf(const ShapeFinding& finding, std::string_view bytes);

// Returns the UTF-8 form of `bytes`, a UTF-16 text in either byte order (by
// its byte-order mark, which is dropped, or without one by where its first
// character's NUL byte stands), or nothing when they are not well-formed
// UTF-16. Throws std::bad_alloc.
std::optional<std::string> utf8OfUtf16(std::string_view bytes);

}  // namespace oskaval
