// Conversions between byte offsets and the protocol's positions.
#include "Positions.h"

#include "catalogue/Place.h"

#include <algorithm>

namespace oskaval::tool::lsp {

std::size_t characterAt(const std::string& text, std::size_t i, PositionEncoding encoding, std::size_t& units) noexcept
{
    std::size_t length = 0;
    const std::size_t utf16 = utf16UnitsAt(text, i, length);
    units = encoding == PositionEncoding::Utf8 ? length : utf16;
    return length;
}

namespace {

constexpr std::size_t kStride = 32;

}  // namespace

std::size_t findLineBreak(const std::string& text, std::size_t from) noexcept
{
    // A plain loop: find_first_of() asks memchr() about the two breaks at
    // every byte, which costs several times as much on a long line.
    const char* const data = text.data();
    for (std::size_t i = from; i < text.size(); ++i)
        if (data[i] == '\n' || data[i] == '\r')
            return i;
    return std::string::npos;
}

LineIndex::LineIndex(const std::string& text) : m_text(text)
{
    m_marks.push_back(0);
    for (std::size_t start = nextLineStart(0); start != std::string::npos; start = nextLineStart(start)) {
        if (m_lineCount % kStride == 0)
            m_marks.push_back(start);
        ++m_lineCount;
    }
}

std::size_t LineIndex::nextLineStart(std::size_t from) const noexcept
{
    const std::size_t end = findLineBreak(m_text, from);
    if (end == std::string::npos)
        return std::string::npos;
    return end + (m_text[end] == '\r' && end + 1 < m_text.size() && m_text[end + 1] == '\n' ? 2 : 1);
}

std::size_t LineIndex::contentEnd(std::size_t start) const noexcept
{
    return std::min(findLineBreak(m_text, start), m_text.size());
}

std::size_t LineIndex::lineStart(std::size_t line) const noexcept
{
    std::size_t start = m_marks[line / kStride];
    for (std::size_t i = line / kStride * kStride; i < line; ++i)
        start = nextLineStart(start);
    return start;
}

std::pair<std::size_t, std::size_t> LineIndex::lineOf(std::size_t offset) const noexcept
{
    const auto mark = static_cast<std::size_t>(std::upper_bound(m_marks.begin(), m_marks.end(), offset) -
                                               m_marks.begin()) -
                      1;
    std::size_t line = mark * kStride;
    std::size_t start = m_marks[mark];
    for (;;) {
        const std::size_t next = nextLineStart(start);
        if (next == std::string::npos || next > offset)
            return {line, start};
        start = next;
        ++line;
    }
}

std::size_t LineIndex::lineEndAt(std::size_t offset) const noexcept
{
    return contentEnd(lineOf(std::min(offset, m_text.size())).second);
}

std::size_t LineIndex::offsetOf(Position position, PositionEncoding encoding) const noexcept
{
    if (position.line < 0)
        return 0;
    if (static_cast<std::uint64_t>(position.line) >= m_lineCount)
        return m_text.size();
    std::size_t offset = lineStart(static_cast<std::size_t>(position.line));
    const std::size_t end = contentEnd(offset);
    std::int64_t counted = 0;
    while (offset < end && counted < position.character) {
        std::size_t units = 0;
        const std::size_t length = characterAt(m_text, offset, encoding, units);
        if (counted + static_cast<std::int64_t>(units) > position.character)
            break;  // inside this character
        counted += static_cast<std::int64_t>(units);
        offset += length;
    }
    return std::min(offset, end);
}

Position LineIndex::positionOf(std::size_t offset, PositionEncoding encoding) const noexcept
{
    offset = std::min(offset, m_text.size());
    const auto [line, start] = lineOf(offset);
    Position position;
    position.line = static_cast<std::int64_t>(line);
    for (std::size_t i = start; i < offset;) {
        std::size_t units = 0;
        i += characterAt(m_text, i, encoding, units);
        position.character += static_cast<std::int64_t>(units);
    }
    return position;
}

}  // namespace oskaval::tool::lsp
