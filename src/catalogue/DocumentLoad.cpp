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

DocumentLoad refused(FaultCode fault, std::string description)
{
    DocumentLoad load;
    load.fault = fault;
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
        load.fault = FaultCode::NotWellFormed;
        load.offset = error.offset();
        load.description = error.reason();
    } catch (const std::exception& error) {
        load.description = error.what();
    } catch (...) {
        load.description = "the binding failed";
    }
}

DocumentLoad shapeRefusal() { return refused(FaultCode::ShapeMismatch, "the text does not have the offering shape"); }

// The step after the shape check: the binding of `text`.
DocumentLoad bindText(const std::string& text, ServiceOfferingEntity& record)
{
    try {
        const boost::any options(0);
        const std::string prefix;
        if (deserializeEntity(text, record, options, prefix))
            return DocumentLoad();
        return refused(FaultCode::NotBindable, "the binding did not fill the record");
    } catch (...) {
        // Every exception of the binding ends here, also one raised while
        // its reason is put into words: the reason is then left out.
        DocumentLoad load = refused(FaultCode::NotBindable, std::string());
        try {
            describeBindingFailure(load);
        } catch (...) {
            load.description.clear();
        }
        return load;
    }
}

// True when `content`, a file's bytes (carriage returns dropped or not),
// holds bytes other than NUL (and carriage returns) after its first NUL,
// which ends the document text.
bool holdsTextAfterNul(std::string_view content)
{
    const std::size_t nul = content.find('\0');
    return nul != std::string_view::npos &&
           content.find_first_not_of(std::string_view("\0\r", 2), nul) != std::string_view::npos;
}

template <typename Path>
DocumentLoad loadDocumentAt(const Path& path, ServiceOfferingEntity& record)
{
    std::string text;
    bool tail = false;
    {
        // Closed, and its content let go, before the text is examined.
        const DocumentFile file = readDocumentFile(path, DocumentReadMode::Text);
        if (!file.isRead())
            return refused(*file.fault, file.reason);
        text = documentTextOf(file.content);
        if (static_cast<std::size_t>(file.content.size()) > text.size())
            tail = holdsTextAfterNul(
                std::string_view(file.content.constData(), static_cast<std::size_t>(file.content.size())));
    }
    // The shape check on a copy of the text, as isValid takes it, in a
    // statement of its own: the copy, an argument, lives to the end of the
    // statement that makes it, and the binding must not run beside it.
    const bool shaped = hasOfferingShape(text);
    DocumentLoad load = shaped ? bindText(text, record) : shapeRefusal();
    load.ignoresTextAfterNul = tail;
    return load;
}

}  // namespace

DocumentLoad unreadDocument(const DocumentFile& file) { return refused(*file.fault, file.reason); }

DocumentLoad loadDocument(const QString& path, ServiceOfferingEntity& record) { return loadDocumentAt(path, record); }

DocumentLoad loadDocument(const QByteArray& systemPath, ServiceOfferingEntity& record)
{
    return loadDocumentAt(systemPath, record);
}

DocumentLoad loadDocumentBytes(const QByteArray& bytes, ServiceOfferingEntity& record)
{
    if (bytes.size() > kLargestDocument) {
        return refused(FaultCode::TooLarge, tooLargeReason());
    }
    const std::string_view content(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    const bool tail = holdsTextAfterNul(content);
    const std::string text = documentTextOfBytes(content);
    // The caller holds the bytes too (the tool, to explain a refusal): the
    // shape check copies nothing, so that the bytes and the text are all
    // that is held.
    DocumentLoad load = matchesOfferingShape(text) ? bindText(text, record) : shapeRefusal();
    load.ignoresTextAfterNul = tail;
    return load;
}

}  // namespace oskaval
