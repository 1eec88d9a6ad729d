#include "DocumentText.h"

#include <algorithm>
#include <cstddef>
#include <iterator>

namespace oskaval::tool {

DocumentText::DocumentText(std::string bytes) : m_bytes(std::move(bytes))
{
    const std::size_t nul = m_bytes.find('\0');
    const auto end = nul == std::string::npos ? m_bytes.end() : m_bytes.begin() + static_cast<std::ptrdiff_t>(nul);
    m_endsAtNul = nul != std::string::npos;
    m_catalogueText.reserve(static_cast<std::size_t>(end - m_bytes.begin()));
    std::remove_copy(m_bytes.begin(), end, std::back_inserter(m_catalogueText), '\r');
}

std::string DocumentText::content() const
{
    std::string content;
    content.reserve(m_bytes.size());
    std::remove_copy(m_bytes.begin(), m_bytes.end(), std::back_inserter(content), '\r');
    return content;
}

bool DocumentText::contentIsEmpty() const { return m_bytes.find_first_not_of('\r') == std::string::npos; }

std::size_t DocumentText::fileOffset(std::size_t contentOffset) const
{
    std::size_t seen = 0;
    for (std::size_t i = 0; i < m_bytes.size(); ++i) {
        if (m_bytes[i] == '\r')
            continue;
        if (seen == contentOffset)
            return i;
        ++seen;
    }
    return m_bytes.size();
}

DocumentText::Place DocumentText::placeInFile(std::size_t fileOffset) const
{
    const std::size_t end = std::min(fileOffset, m_bytes.size());
    Place place{end, 1, 1};
    for (std::size_t i = 0; i < end; ++i) {
        if (m_bytes[i] == '\n') {
            ++place.line;
            place.column = 1;
        } else {
            ++place.column;
        }
    }
    return place;
}

std::size_t DocumentText::contentOffset(unsigned long line, unsigned long column) const
{
    std::size_t lineStart = 0;
    for (unsigned long l = 1; l < line; ++l) {
        const std::size_t feed = m_catalogueText.find('\n', lineStart);
        if (feed == std::string::npos)
            return m_catalogueText.size();
        lineStart = feed + 1;
    }
    const std::size_t lineEnd = std::min(m_catalogueText.find('\n', lineStart), m_catalogueText.size());
    const std::size_t wanted = lineStart + (column > 0 ? column - 1 : 0);
    return std::min(wanted, lineEnd);
}

std::string DocumentText::lineInFile(unsigned long line) const
{
    std::size_t start = 0;
    for (unsigned long l = 1; l < line; ++l) {
        const std::size_t feed = m_bytes.find('\n', start);
        if (feed == std::string::npos)
            return std::string();
        start = feed + 1;
    }
    std::string text = m_bytes.substr(start, m_bytes.find('\n', start) - start);
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    return text;
}

}  // namespace oskaval::tool
