// ShapeExplainer.h - where, and why, a text leaves the offering shape.
//
// The catalogue drops a document whose text fails its shape check without a
// word. The explainer gives the same verdict, from the same expression and
// the same trimming, and for a text that fails it names the first place
// where the text can no longer be completed into the shape, with a message
// that says what the shape expects there.
//
// The place is the end of the longest beginning of the trimmed text that
// some continuation could still make into a whole match (or, for a missing
// element or something around the ApplicationId, where the author has to
// make the change); the message and the fault's code come from the pieces
// of the shape (ShapePieces.h) that this beginning has reached. An
// explanation costs one match of the catalogue's expression, for the
// verdict, and one reading of the text by an automaton made from the pieces
// (ShapeReading.h): about two shape checks of the same text, whatever it is.
//
// Threads: pure functions over their arguments; any number of threads may
// call them at once (the catalogue's compiled expression is built once and shared).
#pragma once

#include "Faults.h"

#include "DocumentText.h"

#include <cstddef>
#include <string>

namespace oskaval {

struct ShapeFinding {
    bool fits = false;                          // the catalogue's shape check accepts the text
    std::size_t offset = 0;                     // when it does not: where the text leaves the shape
    std::string message;                        // when it does not: what the shape expects there
    FaultCode code = FaultCode::ShapeMismatch;  // when it does not: the fault's code, ShapeMismatch when it has none
    std::string tag;                            // for a fault of a tag: the tag the shape expects there (ShapeFaults.h)
};

// Judges `text` exactly as the catalogue's shape check does (both ends
// trimmed of " \t\r\n\f\v", matched up to its first NUL byte, which fails the
// text). Returns fits = true when the check accepts it; otherwise the 0-based
// offset in `text` of the first place that leaves the shape, and a message
// (a UTF-8 byte-order mark before the declaration is named as the fault, at
// the mark).
// Throws std::bad_alloc. Its matches, like the shape check's, cost time
// linear in the text and stay within Boost.Regex's limits.
ShapeFinding explainText(const std::string& text);

// Judges a document file as the catalogue's loading does: the shape check
// runs on catalogueText(), so a NUL byte ends the text and what follows it
// does not count. Returns fits = true when the check accepts that text;
// otherwise the offset is a byte offset in document.bytes(), and a document
// that begins as UTF-16 is said to be UTF-16, at offset 0. Throws as
// explainText() does.
ShapeFinding explainDocument(const DocumentText& document);

}  // namespace oskaval
