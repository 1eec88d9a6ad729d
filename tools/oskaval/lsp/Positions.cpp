// Conversions between byte offsets and the protocol's positions.
#include "Positions.h"

#include "catalogue/DocumentText.h"

#include <algorithm>

namespace oskaval::tool::lsp {

std::size_t characterAt(const std::string& text, std::size_t i, PositionEncoding encoding, std::size_t& units) noexcept
{
    const std::size_t length = std::max<std::size_t>(utf8SequenceLength(text, i), 1);
    if (encoding == PositionEncoding::Utf8)
        units = length;
    else
        units = length == 4 ? 2 : 1;
    return length;
}

LineIndex::LineIndex(const std::string& text) : m_text(text)
{
    m_starts.push_back(0);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\n' || (c == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')))
            m_starts.push_back(i + 1);
    }
}

std::size_t LineIndex::lineOf(std::size_t offset) const noexcept
{
    return static_cast<std::size_t>(std::upper_bound(m_starts.begin(), m_starts.end(), offset) - m_starts.begin()) - 1;
}

std::size_t LineIndex::contentEnd(std::size_t line) const noexcept
{
    std::size_t end = line + 1 < m_starts.size() ? m_starts[line + 1] : m_text.size();
    if (end > m_starts[line] && line + 1 < m_starts.size()) {
        // Before the line break: "\n", "\r" or "\r\n".
        --end;
        if (m_text[end] == '\n' && end > m_starts[line] && m_text[end - 1] == '\r')
            --end;
    }
    return end;
}

std::size_t LineIndex::lineEndAt(std::size_t offset) const noexcept
{
    return contentEnd(lineOf(std::min(offset, m_text.size())));
}

std::size_t LineIndex::offsetOf(Position position, PositionEncoding encoding) const noexcept
{
    if (position.line < 0)
        return 0;
    if (static_cast<std::uint64_t>(position.line) >= m_starts.size())
        return m_text.size();
    const auto line = static_cast<std::size_t>(position.line);
    const std::size_t end = contentEnd(line);
    std::size_t offset = m_starts[line];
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
    const std::size_t line = lineOf(offset);
    Position position;
    position.line = static_cast<std::int64_t>(line);
    for (std::size_t i = m_starts[line]; i < offset;) {
        std::size_t units = 0;
        i += characterAt(m_text, i, encoding, units);
        position.character += static_cast<std::int64_t>(units);
    }
    return position;
}

}  // namespace oskaval::tool::lsp
