// Place.h - where in a document file a fault or a warning is.
//
// A place is a byte offset in the file's bytes as they were read (carriage
// returns and all), the one unit from the parser to the caret. Where a place
// is shown it carries what is derived from the offset: the 1-based line
// (lines end with a line feed), the 1-based column in bytes (as the text,
// JSON and gcc formats give it) and the 1-based column in UTF-16 code units
// (as SARIF, GitHub and editors count). placeAt() makes a place from the
// bytes, so the three are always those of the offset.
//
// Threads: values and pure functions; any thread.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace oskaval {

class DocumentText;

struct Place {
    // Derived from `offset` by placeAt() (written first, so that a place
    // made only to be shown reads {line, column, utf16Column}).
    unsigned long line = 1;
    unsigned long column = 1;       // in bytes
    unsigned long utf16Column = 1;  // in UTF-16 code units
    std::size_t offset = 0;         // 0-based byte offset in the file's bytes
};
using FilePlace = Place;

// Returns the place of the byte at `offset` in `bytes` (an offset at or
// past the end gives the place just past the last byte). A character
// outside the Basic Multilingual Plane counts two UTF-16 code units, a
// byte outside UTF-8 one. Costs time linear in the offset. Throws nothing.
Place placeAt(std::string_view bytes, std::size_t offset) noexcept;

// Returns how many UTF-16 code units the character at bytes[i] counts
// for (`i` below bytes.size()), and its length in bytes in `length`: a
// character outside the Basic Multilingual Plane (four UTF-8 bytes) two,
// any other one; a byte outside UTF-8 is a character of one byte, counted
// as the one replacement character a decoder reads it as. The one count of
// a UTF-16 column, for a place and for an editor's position. Throws
// nothing.
std::size_t utf16UnitsAt(std::string_view bytes, std::size_t i, std::size_t& length) noexcept;

// The same in a document's bytes. Throws nothing.
Place filePlaceAt(const DocumentText& document, std::size_t fileOffset) noexcept;

// Where a taken document's ApplicationId element (its start tag) and its
// first NUL byte lie, where it has them, and where its text first leaves
// XML that other tools read (PortableXml.h), with why: the places its
// warnings point at.
struct DocumentPlaces {
    std::optional<Place> applicationId;
    std::optional<Place> nul;
    std::optional<Place> notPortable;
    const char* notPortableWhy = "";
};

// Returns the places of `bytes`, a file's content as read; the element is
// the first "<ApplicationId>", which in every text that fits the shape is
// the element's start tag. Throws nothing.
DocumentPlaces documentPlaces(std::string_view bytes) noexcept;
DocumentPlaces documentPlaces(const DocumentText& document) noexcept;

}  // namespace oskaval
