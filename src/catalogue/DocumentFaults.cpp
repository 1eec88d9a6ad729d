// Every fault of a refused document: explained, mended in a copy, and
// explained again.
#include "DocumentFaults.h"

#include "Faults.h"
#include "Place.h"
#include "ShapeExplainer.h"
#include "ShapeRepairs.h"

#include <ServiceOfferingEntity.h>

#include <QByteArray>

#include <utility>

namespace oskaval {
namespace {

std::string hexByte(char c)
{
    static const char hex[] = "0123456789ABCDEF";
    const auto byte = static_cast<unsigned char>(c);
    return std::string("0x") + hex[byte >> 4] + hex[byte & 0x0F];
}

std::string atLineAndColumn(const Place& place)
{
    return " at line " + std::to_string(place.line) + ", column " + std::to_string(place.column);
}

// The edits of each mending made so far, each in the offsets of the copy it
// was made in: the file's bytes first, then each mended copy.
using Rounds = std::vector<std::vector<Edit>>;

std::size_t originalOffset(const Rounds& rounds, std::size_t offset)
{
    for (auto round = rounds.rbegin(); round != rounds.rend(); ++round)
        offset = offsetBeforeEdits(*round, offset);
    return offset;
}

// `edit`, made in the last copy, as an edit of the file's own bytes; nothing
// when it touches what an earlier mending put in.
std::optional<Edit> originalEdit(const Rounds& rounds, Edit edit)
{
    for (auto round = rounds.rbegin(); round != rounds.rend(); ++round) {
        const std::size_t start = offsetBeforeEdits(*round, edit.offset);
        const std::size_t end = offsetBeforeEdits(*round, edit.offset + edit.length);
        if (offsetAfterEdits(*round, start) != edit.offset ||
            offsetAfterEdits(*round, end) != edit.offset + edit.length)
            return std::nullopt;
        for (const Edit& earlier : *round)
            if (earlier.offset < end && earlier.offset + earlier.length > start)
                return std::nullopt;
        edit.offset = start;
        edit.length = end - start;
    }
    return edit;
}

std::optional<Repair> originalRepair(const Rounds& rounds, const Mending& mending)
{
    Repair repair;
    repair.description = mending.description;
    for (const Edit& edit : mending.edits) {
        std::optional<Edit> original = originalEdit(rounds, edit);
        if (!original)
            return std::nullopt;
        repair.edits.push_back(std::move(*original));
    }
    return repair;
}

std::string bindingMessage(const DocumentLoad& load)
{
    return "the suite's XML serializer reads the document, but it does not bind into a record" +
           (load.description.empty() ? std::string() : ": " + load.description);
}

// The parser's or the binding's fault of `document` (a copy of `original`
// after `rounds`), refused with `load`.
FoundFault parseFault(const DocumentText& document, const DocumentLoad& load, const Rounds& rounds,
                      const std::string& original)
{
    FoundFault fault{*load.fault, load.description, std::nullopt, std::nullopt};
    if (fault.code == FaultCode::NotBindable) {
        fault.message = bindingMessage(load);
        return fault;
    }
    // The parser reads UTF-8 and stops at the first byte outside it with
    // "invalid token"; the author needs to hear which byte, and why.
    const std::string& text = document.catalogueText();
    if (const std::size_t notUtf8 = firstNonUtf8Byte(text); load.offset && notUtf8 <= *load.offset) {
        fault.offset = originalOffset(rounds, document.fileOffset(notUtf8));
        fault.code = FaultCode::NotUtf8;
        fault.message = "the text is not UTF-8: the byte " + hexByte(text[notUtf8]) +
                        atLineAndColumn(placeAt(original, *fault.offset)) +
                        " is no part of a UTF-8 character; save the file as UTF-8";
    } else if (load.offset) {
        fault.offset = originalOffset(rounds, document.fileOffset(*load.offset));
        fault.message = "the XML parser says: " + load.description + atLineAndColumn(placeAt(original, *fault.offset));
    } else {
        fault.message = "the XML parser says: " + load.description;
    }
    return fault;
}

// The faults of a text that fails the shape, the first as the explainer
// gives it, then each one found once those before it are mended.
std::vector<FoundFault> shapeFaults(const DocumentText& document, const DocumentLoad& load)
{
    std::vector<FoundFault> faults;
    Rounds rounds;
    std::optional<DocumentText> copy;  // the text mended so far; the document itself at first
    while (faults.size() < kMostFaults) {
        const DocumentText& current = copy ? *copy : document;
        const ShapeFinding finding = explainDocument(current);
        if (finding.fits && faults.empty()) {
            // The explainer's expression is the catalogue's, so this is not
            // met; were it met, the catalogue's word stands, without a place.
            faults.push_back({FaultCode::ShapeMismatch, load.description, std::nullopt, std::nullopt});
            break;
        }
        if (finding.fits) {
            // Mended into the shape: what the parser says of the copy is the
            // document's next fault, if it says anything.
            ServiceOfferingEntity record;
            const std::string& bytes = current.bytes();
            const DocumentLoad parsed = loadDocumentBytes(
                QByteArray::fromRawData(bytes.data(), static_cast<int>(bytes.size())), record);
            if (!parsed.isLoaded() && !parsed.isReadFailure())
                faults.push_back(parseFault(current, parsed, rounds, document.bytes()));
            break;
        }
        // A document that is not UTF-16 does not become so: a copy that
        // looks it, once a mending took bytes away, has nothing more to tell.
        if (!faults.empty() && finding.code == FaultCode::Utf16)
            break;
        FoundFault fault{finding.code, finding.message, originalOffset(rounds, finding.offset), std::nullopt};
        // A mending that changed nothing would find the same fault again;
        // one that took away more than its fault (a comment whose end is
        // the document's) makes the copy stop fitting before it: neither
        // tells anything more of the document.
        if (!faults.empty() && faults.back().code == fault.code && faults.back().offset == fault.offset)
            break;
        if (!faults.empty() && fault.offset && faults.back().offset && *fault.offset < *faults.back().offset)
            break;
        const std::optional<Mending> mending = mendingOf(finding, current.bytes());
        if (mending && mending->offered)
            fault.repair = originalRepair(rounds, *mending);
        faults.push_back(std::move(fault));
        // UTF-16 hides from a UTF-8 reading what the text holds: its
        // repair is offered, and the faults of the converted text are told
        // once it is made.
        if (!mending || finding.code == FaultCode::Utf16 || document.bytes().size() > kLargestReadOn)
            break;
        std::optional<std::string> mended = applyEdits(current.bytes(), mending->edits);
        if (!mended)
            break;
        rounds.push_back(mending->edits);
        copy.emplace(std::move(*mended));
    }
    return faults;
}

}  // namespace

std::vector<FoundFault> documentFaults(const DocumentText& document, const DocumentLoad& load)
{
    if (!load.fault)
        return {};
    switch (faultEntry(*load.fault).step) {
    case FaultStep::Shape: return shapeFaults(document, load);
    case FaultStep::Parse:
    case FaultStep::Bind: return {parseFault(document, load, Rounds(), document.bytes())};
    default: return {};
    }
}

}  // namespace oskaval
