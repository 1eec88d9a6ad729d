// Finding the places that check's warnings point at.
#include "Place.h"

#include "Faults.h"
#include "FileNames.h"
#include "DocumentFile.h"

#include <algorithm>
#include <cstring>

namespace oskaval {
namespace {

bool pointsAtApplicationId(const Warning& warning)
{
    return warning.code == code::kNotAUuid || warning.code == code::kDuplicateApplicationId;
}

bool pointsAtNul(const Warning& warning) { return warning.code == code::kTextAfterNul; }

}  // namespace

FilePlace filePlaceAt(const DocumentText& document, std::size_t fileOffset) noexcept
{
    const DocumentText::Place place = document.placeInFile(fileOffset);
    const std::string& bytes = document.bytes();
    const std::size_t end = std::min(fileOffset, bytes.size());
    // A character outside the Basic Multilingual Plane (four UTF-8 bytes)
    // takes two UTF-16 code units; a byte outside UTF-8 is counted as the
    // one replacement character a decoder reads it as.
    unsigned long units = 0;
    for (std::size_t i = end - (place.column - 1); i < end;) {
        const std::size_t length = utf8SequenceLength(bytes, i);
        units += length == 4 ? 2 : 1;
        i += length == 0 ? 1 : length;
    }
    return FilePlace{place.line, place.column, units + 1};
}

DocumentPlaces documentPlaces(const DocumentText& document) noexcept
{
    static const char kStartTag[] = "<ApplicationId>";
    DocumentPlaces places;
    // Before the element the shape allows only the declaration and runs of
    // characters that are no letters, so the first start tag is the element.
    const std::size_t tag = document.catalogueText().find(kStartTag);
    if (tag != std::string::npos)
        places.applicationId = filePlaceAt(document, document.fileOffset(tag));
    const std::size_t nul = document.bytes().find('\0');
    if (nul != std::string::npos)
        places.nul = filePlaceAt(document, nul);
    return places;
}

void placeWarnings(DocumentVerdict& verdict)
{
    const auto needsPlace = [](const Warning& warning) {
        return !warning.place && (pointsAtApplicationId(warning) || pointsAtNul(warning));
    };
    if (std::none_of(verdict.warnings.begin(), verdict.warnings.end(), needsPlace))
        return;
    if (!verdict.places) {
        const DocumentFile again = readDocumentFile(systemFileName(verdict.file), DocumentReadMode::Bytes);
        if (!again.isRead())
            return;
        verdict.places = documentPlaces(DocumentText(again.content.toStdString()));
    }
    for (Warning& warning : verdict.warnings)
        if (needsPlace(warning))
            warning.place = pointsAtNul(warning) ? verdict.places->nul : verdict.places->applicationId;
}

}  // namespace oskaval
