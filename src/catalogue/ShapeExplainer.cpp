// The shape explainer: the verdict from the catalogue's expression, the
// place and the words from one reading of the text into the shape.
#include "ShapeExplainer.h"

#include "Faults.h"
#include "ShapeFaults.h"
#include "ShapeReading.h"
#include "CatalogueFiles.h"
#include "OfferingShape.h"

#include <boost/regex.hpp>

#include <cstddef>
#include <cstring>
#include <optional>

namespace oskaval {
namespace {

// Returns true when [begin, begin + length) is a whole match of the shape:
// the catalogue's verdict, from the catalogue's expression.
bool isWholeShape(const char* begin, std::size_t length)
{
    boost::cmatch match;
    const ShapeExpressionUse expression = offeringShapeExpression();
    return boost::regex_match(begin, begin + length, match, expressionOf(expression),
                              boost::regex_constants::match_default);
}

char lowered(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// The text the shape check sees: [first, first + length) of its input after
// trimming and up to a NUL byte. `nul` is the input offset of the NUL byte
// that ends the text when one does.
struct Seen {
    std::size_t first = 0;
    std::size_t length = 0;
    std::optional<std::size_t> nul;
    bool inputEmpty = false;
};

// An editor that saves "UTF-8 with BOM" puts U+FEFF before the declaration,
// which must then stand at the very start. Without a declaration the mark is
// one more non-word character before the root, and the shape takes it, so
// only the declaration's case is named.
bool markBeforeDeclaration(const char* input, const Seen& seen)
{
    const std::size_t mark = std::strlen(kUtf8ByteOrderMark);
    const char* at = input + seen.first;
    const char* end = at + seen.length;
    if (seen.length < mark || std::memcmp(at, kUtf8ByteOrderMark, mark) != 0)
        return false;
    const auto skipBlanks = [&at, end] {
        while (at < end && std::strchr(kShapeWhitespace, *at))
            ++at;
    };
    const auto takes = [&at, end](const char* word) {
        for (; *word; ++word, ++at)
            if (at == end || lowered(*at) != *word)
                return false;
        return true;
    };
    at += mark;
    skipBlanks();
    if (!takes("<?"))
        return false;
    skipBlanks();
    return takes("xml");
}

ShapeFinding found(FaultCode code, std::size_t offset, std::string message, std::string tag = std::string())
{
    return ShapeFinding{false, offset, std::move(message), code, std::move(tag)};
}

ShapeFinding locate(const char* input, const Seen& seen, bool wholeMatch)
{
    const char* begin = input + seen.first;
    if (seen.length == 0 && !seen.nul) {
        const ShapeReading reading = readIntoShape(begin, 0);
        return found(FaultCode::ShapeMismatch, 0,
                     std::string(seen.inputEmpty ? "the text is empty; " : "the text holds nothing but whitespace; ") +
                         describeFault(begin, 0, reading, FaultNext::End).message);
    }
    if (!wholeMatch && markBeforeDeclaration(input, seen))
        return found(FaultCode::ByteOrderMark, seen.first,
                     "a UTF-8 byte-order mark stands before the XML declaration; save the file without it");
    // One reading of the text finds where it stops fitting and what it has
    // reached there; the verdict was the catalogue's expression's.
    const ShapeReading reading = readIntoShape(begin, seen.length);
    const std::size_t fits = reading.completable;
    if (fits < seen.length) {
        const FaultWording fault = describeFault(begin, seen.length, reading, FaultNext::Character);
        ShapeFinding finding = found(fault.code, seen.first + fault.at, fault.message, fault.tag);
        // After a whole shape, trailing whitespace would be trimmed: the fault
        // is the first byte that is not whitespace.
        if (reading.wholeShape)
            while (finding.offset < seen.first + seen.length && std::strchr(kShapeWhitespace, input[finding.offset]))
                ++finding.offset;
        return finding;
    }
    if (seen.nul) {
        const FaultWording fault = describeFault(begin, seen.length, reading, FaultNext::Nul);
        return found(fault.code, *seen.nul, "a NUL byte ends the text; " + fault.message);
    }
    const FaultWording fault = describeFault(begin, seen.length, reading, FaultNext::End);
    return found(fault.code, seen.first + fits, "the text ends too early; " + fault.message);
}

}  // namespace

ShapeFinding explainText(const std::string& text)
{
    // Trimmed as the shape check trims.
    const auto [first, end] = shapeSpanOf(text);
    Seen seen;
    seen.first = first;
    seen.inputEmpty = text.empty();
    const std::size_t nul = text.find('\0', first);
    if (nul < end)
        seen.nul = nul;
    seen.length = (seen.nul ? nul : end) - first;
    // As the check does: the match sees the text up to a NUL byte, and must
    // cover the whole trimmed text.
    const bool wholeMatch = isWholeShape(text.data() + first, seen.length);
    if (wholeMatch && !seen.nul)
        return ShapeFinding{true, 0, std::string(), FaultCode::ShapeMismatch, std::string()};
    return locate(text.data(), seen, wholeMatch);
}

ShapeFinding explainDocument(const DocumentText& document)
{
    const std::string& text = document.catalogueText();
    // Trimmed as the shape check trims.
    const auto [first, end] = shapeSpanOf(text);
    Seen seen;
    seen.first = first;
    seen.length = end - first;
    seen.inputEmpty = document.contentIsEmpty();
    if (isWholeShape(text.data() + first, seen.length))
        return ShapeFinding{true, 0, std::string(), FaultCode::ShapeMismatch, std::string()};
    // Read as UTF-8, a UTF-16 text ends at the NUL byte of its first ASCII
    // character; what the shape would say of that says nothing to its author.
    if (document.beginsAsUtf16())
        return found(FaultCode::Utf16, 0, "the document is UTF-16; the catalogue reads UTF-8");
    if (document.endsAtNul())
        seen.nul = text.size();
    ShapeFinding finding = locate(text.data(), seen, false);
    finding.offset = document.fileOffset(finding.offset);
    return finding;
}

}  // namespace oskaval
