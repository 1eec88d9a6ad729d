/*
 * Keeps a document's raw bytes beside the text derived from them once, at construction, and leads
 * offsets in that text back to the file. A text offset goes through fileOffset() first and the
 * result through placeInFile(), which counts in raw bytes. The UTF-8 functions stand apart from
 * the class: firstNonUtf8Byte() advances by the lengths utf8SequenceLength() returns and stops at
 * its 0.
 */
#include "DocumentText.h"

#include "CatalogueFiles.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace oskaval {

const char kUtf8ByteOrderMark[] = "\xEF\xBB\xBF";

// The other two initializers read m_bytes, not the moved-from parameter, so m_bytes must stay the
// first member declared.
DocumentText::DocumentText(std::string bytes)
    : m_bytes(std::move(bytes)), m_catalogueText(documentTextOfBytes(m_bytes)),
      m_endsAtNul(m_bytes.find('\0') != std::string::npos)
{}

bool DocumentText::contentIsEmpty() const { return m_bytes.find_first_not_of('\r') == std::string::npos; }

// Scans from the start on each call. In "a\r\nb", text offset 2 skips the carriage return and
// gives byte 3, the "b".
std::size_t DocumentText::fileOffset(std::size_t textOffset) const
{
    std::size_t seen = 0;
    for (std::size_t i = 0; i < m_bytes.size(); ++i) {
        if (m_bytes[i] == '\r')
            continue;
        if (seen == textOffset)
            return i;
        ++seen;
    }
    return m_bytes.size();
}

DocumentText::Place DocumentText::placeInFile(std::size_t fileOffset) const noexcept
{
    return placeAt(m_bytes, fileOffset);
}

bool DocumentText::beginsAsUtf16() const
{
    // Plain char may be signed, and a byte 0xFF would then never equal 0xFF.
    const auto at = [this](std::size_t i) { return static_cast<unsigned char>(m_bytes[i]); };
    if (m_bytes.size() >= 2 && ((at(0) == 0xFF && at(1) == 0xFE) || (at(0) == 0xFE && at(1) == 0xFF)))
        return true;
    if (m_bytes.size() < 4)
        return false;
    const auto ascii = [](unsigned char c) { return c != 0 && c < 0x80; };
    const bool little = ascii(at(0)) && at(1) == 0 && ascii(at(2)) && at(3) == 0;
    const bool big = at(0) == 0 && ascii(at(1)) && at(2) == 0 && ascii(at(3));
    return little || big;
}

std::size_t utf8SequenceLength(std::string_view text, std::size_t i, unsigned long* character) noexcept
{
    const auto byte = [&text](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    std::size_t length;
    unsigned long value;
    if (lead < 0x80) {
        if (character)
            *character = lead;
        return 1;
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
    } else {
        return 0;
    }
    if (i + length > text.size())
        return 0;
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80)
            return 0;
        value = (value << 6) | (byte(i + k) & 0x3F);
    }
    // Indexed by length, to refuse overlong forms: E0 80 80 decodes to 0, below the 0x800 that
    // three bytes must reach.
    const unsigned long smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (value < smallest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return 0;
    if (character)
        *character = value;
    return length;
}

std::size_t firstNonUtf8Byte(std::string_view text, std::size_t from) noexcept
{
    for (std::size_t i = from; i < text.size();) {
        const std::size_t length = utf8SequenceLength(text, i);
        if (length == 0)
            return i;
        i += length;
    }
    return std::string_view::npos;
}

}  // namespace oskaval
