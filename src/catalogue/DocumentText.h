// DocumentText.h - a document file's bytes and the text the catalogue reads from them.
//
// The catalogue reads a document in text mode, which drops every carriage
// return, and keeps the text up to the first NUL byte (the rule is the
// catalogue's own, documentTextOfBytes() in catalogue/CatalogueFiles.h). A
// DocumentText holds the file's bytes as they are and that text (two copies
// of a large file, no more), and maps places between them, so that a fault
// found in the text can be shown where it is in the file: a byte offset, a
// line (lines end with a line feed) and a column (counted in bytes), both
// 1-based. It also tells what a text that is not UTF-8 looks like: a
// UTF-16 beginning, a byte outside UTF-8.
//
// Threads: a value; its const members may be called from any thread at once.
#pragma once

#include "Place.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace oskaval {

class DocumentText {
public:
    // A place in the file: its byte offset, line and columns (Place.h).
    using Place = oskaval::Place;

    // Takes the file's bytes. Throws std::bad_alloc.
    explicit DocumentText(std::string bytes);

    // The file's bytes, unchanged.
    const std::string& bytes() const { return m_bytes; }
    // Returns true when the file holds nothing but carriage returns: a
    // text-mode read gives nothing.
    bool contentIsEmpty() const;
    // The document text that the catalogue checks and binds: the bytes
    // without carriage returns, up to the first NUL byte.
    const std::string& catalogueText() const { return m_catalogueText; }
    // Returns true when the bytes hold a NUL byte, which ends catalogueText().
    bool endsAtNul() const { return m_endsAtNul; }

    // Returns the offset in bytes() of the character at `textOffset` in the
    // bytes without carriage returns (so in catalogueText() too);
    // bytes().size() for an offset at or past the end.
    std::size_t fileOffset(std::size_t textOffset) const;

    // Returns the place in the file of the byte at `fileOffset`, with its
    // line and columns (an offset at the end gives the place just past the
    // last byte). Throws nothing.
    Place placeInFile(std::size_t fileOffset) const noexcept;

    // Returns true when the bytes begin as a UTF-16 text does: with its
    // byte-order mark (FF FE or FE FF), or with two ASCII characters that
    // each pair with a NUL byte (3C 00 3F 00, 00 3C 00 3F, ...), the way a
    // parser guesses an encoding from the first bytes of an XML document.
    bool beginsAsUtf16() const;

private:
    std::string m_bytes;
    std::string m_catalogueText;
    bool m_endsAtNul = false;
};

// The three bytes of the UTF-8 byte-order mark, U+FEFF.
extern const char kUtf8ByteOrderMark[];

// Returns the length of the well-formed UTF-8 sequence that begins at
// text[i] (1 for an ASCII byte), or 0 when none begins there: a stray
// continuation byte, a lead byte without its continuation, an overlong form,
// a surrogate or a value past U+10FFFF. When a sequence begins there and
// `character` is not null, stores the character it encodes there. `i` must
// be less than text.size(). Throws nothing.
std::size_t utf8SequenceLength(std::string_view text, std::size_t i, unsigned long* character = nullptr) noexcept;

// Returns the offset of the first byte at or after `from` that no
// well-formed UTF-8 sequence holds; std::string::npos when the rest of
// `text` is UTF-8. Throws nothing.
std::size_t firstNonUtf8Byte(std::string_view text, std::size_t from = 0) noexcept;

}  // namespace oskaval
