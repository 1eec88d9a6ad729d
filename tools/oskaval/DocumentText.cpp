/*
 * Turns offsets counted without carriage returns into file offsets, and those into lines and
 * columns, scanning from the first byte each time.
 */
#include "DocumentText.h"

#include "catalogue/CatalogueFiles.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace oskaval::tool {

// m_bytes must be declared first: the other initialisers read it.
DocumentText::DocumentText(std::string bytes)
    : m_bytes(std::move(bytes)), m_catalogueText(documentTextOfBytes(m_bytes)),
      m_endsAtNul(m_bytes.find('\0') != std::string::npos)
{
}

bool DocumentText::contentIsEmpty() const { return m_bytes.find_first_not_of('\r') == std::string::npos; }

std::size_t DocumentText::fileOffset(std::size_t textOffset) const
{
    std::size_t seen = 0;
    for (std::size_t i = 0; i < m_bytes.size(); ++i) {
        if (m_bytes[i] == '\r')
            continue;
        // In "a\r\nb", text offset 1 gives file offset 2, past the carriage return.
        if (seen == textOffset)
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
            // Columns count bytes, so a two-byte UTF-8 character advances two.
            ++place.column;
        }
    }
    return place;
}

}  // namespace oskaval::tool
