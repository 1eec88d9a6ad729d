// WarningPlaces.h - where in a document a warning points.
//
// A warning about a document that the catalogue took points at what it is
// about: not-a-uuid and duplicate-application-id at the ApplicationId
// element's start tag, text-after-nul at the NUL byte. A taken document's
// bytes are not kept, so the places are found when a warning needs one: in
// the file, read again (only for the few documents that draw such a
// warning), or, for bytes that cannot be read again (standard input), in
// the places found while they were in memory (DocumentVerdict::places).
// Columns are given in bytes and in UTF-16 code units (Check.h, FilePlace).
//
// Threads: pure functions but placeWarnings(), which reads the file; any
// thread, each call on its own verdict.
#pragma once

#include "Verdict.h"
#include "DocumentText.h"

#include <cstddef>

namespace oskaval {

// Returns the place of the byte at `fileOffset` in `document`'s file (an
// offset at the end gives the place just past the last byte). Throws
// nothing.
FilePlace filePlaceAt(const DocumentText& document, std::size_t fileOffset) noexcept;

// Returns where the ApplicationId element and the first NUL byte of
// `document` lie; the element is looked for in the text the catalogue read,
// and is found in every text that fits the shape. Throws nothing.
DocumentPlaces documentPlaces(const DocumentText& document) noexcept;

// Gives the warnings of `verdict` that point into the document and have no
// place yet their place, reading the file again only when one of them
// needs it and `verdict.places` is not set. A file that can no longer be
// read leaves the warnings without a place. Throws std::bad_alloc.
void placeWarnings(DocumentVerdict& verdict);

}  // namespace oskaval
