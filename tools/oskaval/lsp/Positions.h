// Positions.h - places in a buffer as the protocol gives them: a 0-based
// line and a 0-based character offset within it, counted in the unit the
// client and the server agreed on (UTF-16 code units by default, or bytes
// of UTF-8).
//
// Lines end as the protocol says: at "\n", "\r\n" or a lone "\r" (the
// engine's own lines end at line feeds only, so every place the engine
// gives is turned into a byte offset first, and from there into a
// position). A LineIndex is made once per text and answers both ways; it
// keeps the start of every 32nd line only, so that a text of nothing but
// line breaks costs a quarter of its size in marks rather than eight
// times it, and a conversion reads at most 32 lines. UTF-16 units are
// counted as the engine counts a place's UTF-16 column (utf16UnitsAt(),
// Place.h): a byte that is no part of a UTF-8 character counts as one, as
// the replacement character a client shows in its place does.
//
// Threads: a value; its const members may be called from any thread at once
// while the text it was made from lives and stays unchanged.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace oskaval::tool::lsp {

enum class PositionEncoding { Utf16, Utf8 };

struct Position {
    std::int64_t line = 0;
    std::int64_t character = 0;
};

class LineIndex {
public:
    // Indexes `text`, which must outlive the index. Throws std::bad_alloc.
    explicit LineIndex(const std::string& text);

    // Returns the byte offset of `position`: a character past the end of
    // its line is the line's end (before its line break), a line past the
    // last is the end of the text, a negative line or character is 0 of
    // its kind; a character inside a UTF-8 sequence or between the two
    // units of a surrogate pair gives that character's first byte. Throws
    // nothing.
    std::size_t offsetOf(Position position, PositionEncoding encoding) const noexcept;

    // Returns the position of the byte at `offset` (at most text.size();
    // more is taken as the end). Throws nothing.
    Position positionOf(std::size_t offset, PositionEncoding encoding) const noexcept;

    // Returns the offset of the end of the line that holds `offset`, before
    // its line break. Throws nothing.
    std::size_t lineEndAt(std::size_t offset) const noexcept;

    std::size_t lineCount() const { return m_lineCount; }

private:
    // The line that holds `offset`, and the offset of its first byte.
    std::pair<std::size_t, std::size_t> lineOf(std::size_t offset) const noexcept;
    std::size_t lineStart(std::size_t line) const noexcept;
    // The start of the line after the one that holds `from`; npos for the
    // last line.
    std::size_t nextLineStart(std::size_t from) const noexcept;
    // The end of the line that starts at `start`, before its line break.
    std::size_t contentEnd(std::size_t start) const noexcept;

    const std::string& m_text;
    std::vector<std::size_t> m_marks;  // the first byte of every kStride-th line
    std::size_t m_lineCount = 1;
};

// Returns the offset of the first line break ("\n" or "\r") at or after
// `from`, or std::string::npos. Throws nothing.
std::size_t findLineBreak(const std::string& text, std::size_t from) noexcept;

// Returns the length of the character (a UTF-8 sequence, or one byte that
// is none) at text[i] and, in `units`, how many units of `encoding` it
// counts for. `i` must be less than text.size(). Throws nothing.
std::size_t characterAt(const std::string& text, std::size_t i, PositionEncoding encoding, std::size_t& units) noexcept;

}  // namespace oskaval::tool::lsp
