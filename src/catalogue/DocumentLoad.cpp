// Loading one document: read, shape check, parse and binding, with the step
// that refused it.
#include "DocumentLoad.h"

#include "OfferingShape.h"
#include "binding/OfferingBinding.h"

#include <IXMLTool.h>

#include <boost/any.hpp>

#include <algorithm>
#include <exception>
#include <string_view>
#include <utility>

namespace oskaval {
namespace {

DocumentLoad refused(Oskaval::Error code, DocumentLoad::Step step, std::string reason)
{
    DocumentLoad load;
    load.code = code;
    load.step = step;
    load.reason = std::move(reason);
    return load;
}

// Says in `load` what the exception being handled tells. Throws
// std::bad_alloc while composing the reason.
void describeBindingFailure(DocumentLoad& load)
{
    try {
        throw;
    } catch (const XMLParseError& error) {
        load.step = DocumentLoad::PARSE;
        load.offset = error.offset();
        load.reason = error.reason();
    } catch (const std::exception& error) {
        load.reason = error.what();
    } catch (...) {
        load.reason = "the binding failed";
    }
}

DocumentLoad shapeRefusal()
{
    return refused(Oskaval::INVALID_CONTENT, DocumentLoad::SHAPE, "the text does not have the offering shape");
}

// The step after the shape check: the binding of `text`.
DocumentLoad bindText(const std::string& text, ServiceOfferingEntity& record)
{
    try {
        const boost::any options(0);
        const std::string prefix;
        if (deserializeEntity(text, record, options, prefix))
            return DocumentLoad();
        return refused(Oskaval::LOAD_FAILED, DocumentLoad::BINDING, "the binding did not fill the record");
    } catch (...) {
        // Every exception of the binding ends here, also one raised while
        // its reason is put into words: the reason is then left out.
        DocumentLoad load = refused(Oskaval::LOAD_FAILED, DocumentLoad::BINDING, std::string());
        try {
            describeBindingFailure(load);
        } catch (...) {
            load.reason.clear();
        }
        return load;
    }
}

// Where the text-mode reading of `content` (its carriage returns dropped)
// holds bytes other than NUL after its first NUL, which ends the document
// text. The carriage returns are passed over where they lie, so that the
// bytes need no text-mode copy.
std::optional<DocumentLoad::IgnoredTail> ignoredTailOf(std::string_view content)
{
    const std::size_t nul = content.find('\0');
    if (nul == std::string_view::npos || content.find_first_not_of(std::string_view("\0\r", 2), nul) == std::string_view::npos)
        return std::nullopt;
    const std::string_view before = content.substr(0, nul);
    const std::size_t lineBreak = before.rfind('\n');
    const std::size_t lineStart = lineBreak == std::string_view::npos ? 0 : lineBreak + 1;
    const std::string_view line = before.substr(lineStart);
    DocumentLoad::IgnoredTail tail;
    tail.line = 1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
    tail.column = 1 + line.size() - static_cast<std::size_t>(std::count(line.begin(), line.end(), '\r'));
    return tail;
}

}  // namespace

DocumentLoad loadDocument(const QString& path, ServiceOfferingEntity& record)
{
    std::string text;
    std::optional<DocumentLoad::IgnoredTail> tail;
    {
        // Closed, and its content let go, before the text is examined.
        const DocumentFile file = readDocumentFile(path, DocumentReadMode::Text);
        if (!file.isRead()) {
            DocumentLoad load = refused(Oskaval::LOAD_FAILED, DocumentLoad::READ, file.reason);
            load.readStatus = file.status;
            return load;
        }
        text = documentTextOf(file.content);
        if (static_cast<std::size_t>(file.content.size()) > text.size())
            tail = ignoredTailOf(std::string_view(file.content.constData(), static_cast<std::size_t>(file.content.size())));
    }
    // The shape check on a copy of the text, as isValid takes it.
    DocumentLoad load = hasOfferingShape(text) ? bindText(text, record) : shapeRefusal();
    load.ignoredTail = tail;
    return load;
}

DocumentLoad loadDocumentBytes(const QByteArray& bytes, ServiceOfferingEntity& record)
{
    if (bytes.size() > kLargestDocument) {
        DocumentLoad load = refused(Oskaval::LOAD_FAILED, DocumentLoad::READ, tooLargeReason());
        load.readStatus = DocumentFile::TOO_LARGE;
        return load;
    }
    const std::string_view content(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    const std::optional<DocumentLoad::IgnoredTail> tail = ignoredTailOf(content);
    const std::string text = documentTextOfBytes(content);
    // The caller holds the bytes too (the tool, to explain a refusal): the
    // shape check copies nothing, so that the bytes and the text are all
    // that is held.
    DocumentLoad load = matchesOfferingShape(text) ? bindText(text, record) : shapeRefusal();
    load.ignoredTail = tail;
    return load;
}

}  // namespace oskaval
