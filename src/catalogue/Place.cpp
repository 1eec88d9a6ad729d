// Places in a document file: a byte offset, and its line and columns.
#include "Place.h"

#include "PortableXml.h"

#include "DocumentText.h"

#include <algorithm>
#include <new>
#include <string>

namespace oskaval {

Place placeAt(std::string_view bytes, std::size_t offset) noexcept
{
    const std::size_t end = std::min(offset, bytes.size());
    Place place;
    place.offset = end;
    const std::size_t lineBreak = end == 0 ? std::string_view::npos : bytes.rfind('\n', end - 1);
    const std::size_t lineStart = lineBreak == std::string_view::npos ? 0 : lineBreak + 1;
    place.line = 1 + static_cast<unsigned long>(
                         std::count(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(lineStart), '\n'));
    place.column = 1 + static_cast<unsigned long>(end - lineStart);
    unsigned long units = 0;
    for (std::size_t i = lineStart; i < end;) {
        std::size_t length = 0;
        units += static_cast<unsigned long>(utf16UnitsAt(bytes, i, length));
        i += length;
    }
    place.utf16Column = units + 1;
    return place;
}

std::size_t utf16UnitsAt(std::string_view bytes, std::size_t i, std::size_t& length) noexcept
{
    const std::size_t sequence = utf8SequenceLength(bytes, i);
    length = sequence == 0 ? 1 : sequence;
    return sequence == 4 ? 2 : 1;
}

Place filePlaceAt(const DocumentText& document, std::size_t fileOffset) noexcept
{
    return placeAt(document.bytes(), fileOffset);
}

DocumentPlaces documentPlaces(std::string_view bytes) noexcept
{
    static const char kStartTag[] = "<ApplicationId>";
    DocumentPlaces places;
    // Before the element the shape allows only the declaration and runs of
    // characters that are no letters, so the first start tag is the element;
    // the tag holds no carriage return, so it is found in the bytes as in
    // the text the catalogue read.
    const std::size_t nul = bytes.find('\0');
    const std::size_t tag = bytes.substr(0, nul).find(kStartTag);
    if (tag != std::string_view::npos)
        places.applicationId = placeAt(bytes, tag);
    if (nul != std::string_view::npos)
        places.nul = placeAt(bytes, nul);
    // The bytes before the first NUL are those of the text the catalogue
    // judged. Without the memory to look, no place is given.
    try {
        if (const std::optional<NotPortable> notPortable = firstNotPortable(bytes.substr(0, nul))) {
            places.notPortable = placeAt(bytes, notPortable->offset);
            places.notPortableWhy = notPortable->why;
        }
    } catch (const std::bad_alloc&) {
    }
    return places;
}

DocumentPlaces documentPlaces(const DocumentText& document) noexcept { return documentPlaces(document.bytes()); }

}  // namespace oskaval
