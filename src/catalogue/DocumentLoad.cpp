// Loading one document: read, shape check, parse and binding, with the step
// that refused it.
#include "DocumentLoad.h"

#include "OfferingShape.h"
#include "binding/OfferingBinding.h"

#include <IXMLTool.h>

#include <boost/any.hpp>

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

// The steps after reading: the shape check on a copy of `text`, then the
// binding of `text` itself.
DocumentLoad checkAndBind(const std::string& text, ServiceOfferingEntity& record)
{
    if (!hasOfferingShape(text))
        return refused(Oskaval::INVALID_CONTENT, DocumentLoad::SHAPE, "the text does not have the offering shape");

    try {
        const boost::any options(0);
        const std::string prefix;
        if (deserializeEntity(text, record, options, prefix))
            return DocumentLoad();
        return refused(Oskaval::LOAD_FAILED, DocumentLoad::BINDING, "the binding did not fill the record");
    } catch (...) {
        // Every exception of the binding ends here, also one raised while
        // its reason is put into words: the reason is then left out.
        DocumentLoad load;
        load.code = Oskaval::LOAD_FAILED;
        load.step = DocumentLoad::BINDING;
        try {
            describeBindingFailure(load);
        } catch (...) {
            load.reason.clear();
        }
        return load;
    }
}

}  // namespace

DocumentLoad loadDocument(const QString& path, ServiceOfferingEntity& record)
{
    std::string text;
    {
        // Closed, and its content let go, before the text is examined.
        const DocumentFile file = readDocumentFile(path, DocumentReadMode::Text);
        if (!file.isRead()) {
            DocumentLoad load = refused(Oskaval::LOAD_FAILED, DocumentLoad::READ, file.reason);
            load.readStatus = file.status;
            return load;
        }
        text = documentTextOf(file.content);
    }
    return checkAndBind(text, record);
}

DocumentLoad loadDocumentBytes(const QByteArray& bytes, ServiceOfferingEntity& record)
{
    if (bytes.size() > kLargestDocument) {
        DocumentLoad load = refused(Oskaval::LOAD_FAILED, DocumentLoad::READ, tooLargeReason());
        load.readStatus = DocumentFile::TOO_LARGE;
        return load;
    }
    return checkAndBind(documentTextOfBytes(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()))),
                        record);
}

}  // namespace oskaval
