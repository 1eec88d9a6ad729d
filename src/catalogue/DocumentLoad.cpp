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

DocumentLoad refused(DocumentLoad::Status status, std::string description)
{
    DocumentLoad load;
    load.status = status;
    load.description = std::move(description);
    return load;
}

// Says in `load` what the exception being handled tells. Throws
// std::bad_alloc while composing the reason.
void describeBindingFailure(DocumentLoad& load)
{
    try {
        throw;
    } catch (const XMLParseError& error) {
        load.status = DocumentLoad::NOT_WELL_FORMED;
        load.offset = error.offset();
        load.description = error.reason();
    } catch (const std::exception& error) {
        load.description = error.what();
    } catch (...) {
        load.description = "the binding failed";
    }
}

// The steps after reading: the shape check on a copy of `text`, then the
// binding of `text` itself.
DocumentLoad checkAndBind(const std::string& text, ServiceOfferingEntity& record)
{
    if (!hasOfferingShape(text))
        return refused(DocumentLoad::SHAPE_MISMATCH, "the text does not have the offering shape");

    try {
        const boost::any options(0);
        const std::string prefix;
        if (deserializeEntity(text, record, options, prefix))
            return DocumentLoad();
        return refused(DocumentLoad::NOT_BINDABLE, "the binding did not fill the record");
    } catch (...) {
        // Every exception of the binding ends here, also one raised while
        // its reason is put into words: the reason is then left out.
        DocumentLoad load = refused(DocumentLoad::NOT_BINDABLE, std::string());
        try {
            describeBindingFailure(load);
        } catch (...) {
            load.description.clear();
        }
        return load;
    }
}

// Where `content` (text-mode, carriage returns dropped) holds bytes other
// than NUL after its first NUL, which ends the document text.
std::optional<DocumentLoad::IgnoredTail> ignoredTailOf(std::string_view content)
{
    const std::size_t nul = content.find('\0');
    if (nul == std::string_view::npos || content.find_first_not_of('\0', nul) == std::string_view::npos)
        return std::nullopt;
    DocumentLoad::IgnoredTail tail;
    const std::size_t lineStart = content.rfind('\n', nul);
    tail.line = 1 + static_cast<std::size_t>(std::count(content.begin(), content.begin() + static_cast<std::ptrdiff_t>(nul), '\n'));
    tail.column = lineStart == std::string_view::npos ? nul + 1 : nul - lineStart;
    return tail;
}

template <typename Path>
DocumentLoad loadDocumentAt(const Path& path, ServiceOfferingEntity& record)
{
    std::string text;
    std::optional<DocumentLoad::IgnoredTail> tail;
    {
        // Closed, and its content let go, before the text is examined.
        const DocumentFile file = readDocumentFile(path, DocumentReadMode::Text);
        if (!file.isRead())
            return refused(loadStatusOf(file.status), file.reason);
        text = documentTextOf(file.content);
        if (static_cast<std::size_t>(file.content.size()) > text.size())
            tail = ignoredTailOf(std::string_view(file.content.constData(), static_cast<std::size_t>(file.content.size())));
    }
    DocumentLoad load = checkAndBind(text, record);
    load.ignoredTail = tail;
    return load;
}

}  // namespace

DocumentLoad::Status loadStatusOf(DocumentFile::Status status)
{
    switch (status) {
    case DocumentFile::NOT_REGULAR_FILE: return DocumentLoad::NOT_REGULAR_FILE;
    case DocumentFile::TOO_LARGE: return DocumentLoad::TOO_LARGE;
    case DocumentFile::OUT_OF_MEMORY: return DocumentLoad::OUT_OF_MEMORY;
    case DocumentFile::NOT_READ_WHOLE: return DocumentLoad::NOT_READ_WHOLE;
    case DocumentFile::GREW: return DocumentLoad::GREW;
    case DocumentFile::READ:  // not a failure; no caller asks
    case DocumentFile::NOT_OPENED: break;
    }
    return DocumentLoad::NOT_OPENED;
}

DocumentLoad loadDocument(const QString& path, ServiceOfferingEntity& record) { return loadDocumentAt(path, record); }

DocumentLoad loadDocument(const QByteArray& systemPath, ServiceOfferingEntity& record)
{
    return loadDocumentAt(systemPath, record);
}

DocumentLoad loadDocumentBytes(const QByteArray& bytes, ServiceOfferingEntity& record)
{
    if (bytes.size() > kLargestDocument) {
        return refused(DocumentLoad::TOO_LARGE, tooLargeReason());
    }
    const std::string_view content(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    const std::string text = documentTextOfBytes(content);
    std::optional<DocumentLoad::IgnoredTail> tail;
    if (content.find('\0') != std::string_view::npos) {
        QByteArray textMode = bytes;
        dropCarriageReturns(textMode);
        tail = ignoredTailOf(std::string_view(textMode.constData(), static_cast<std::size_t>(textMode.size())));
    }
    DocumentLoad load = checkAndBind(text, record);
    load.ignoredTail = tail;
    return load;
}

}  // namespace oskaval
