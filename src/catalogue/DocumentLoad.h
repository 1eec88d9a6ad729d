// DocumentLoad.h - loading one offering document into a record, and why a
// document is not taken.
//
// The catalogue's one judgement of a document: read it (CatalogueFiles.h),
// check its text's shape (OfferingShape.h), parse and bind it into a record
// (binding/OfferingBinding.h). Oskaval::createServiceOfferingEntity is this
// function with its error line, and the oskaval tool's check calls it on each
// document where it lies, so the tool's verdict is the catalogue's by
// construction. The result says which step refused the document and why,
// in the manner of a parser's result object: a code, the step, a reason for
// a person and, where the step knows one, the byte offset of the fault.
//
// Nothing is logged here. Not exported from the library: the library, the
// tool and the tests link the archive oskaval_loading.
// Ownership: the result is a value of the caller's; the record is the
// caller's, filled in place. Threads: any number of threads may load
// documents at once, each into its own record.
#pragma once

#include "CatalogueFiles.h"

#include <Oskaval.h>
#include <ServiceOfferingEntity.h>

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <optional>
#include <string>

namespace oskaval {

struct DocumentLoad {
    // The step that refused the document.
    enum Step {
        NONE,     // SUCCESS: none did
        READ,     // LOAD_FAILED: the file could not be read whole
        SHAPE,    // INVALID_CONTENT: the text fails the shape check
        PARSE,    // LOAD_FAILED: the suite's XML parser refuses the text
        BINDING   // LOAD_FAILED: the text parses but does not bind into the record
    };

    Oskaval::Error code = Oskaval::SUCCESS;     // SUCCESS, INVALID_CONTENT or LOAD_FAILED
    Step step = NONE;
    DocumentFile::Status readStatus = DocumentFile::READ;  // READ: how the reading failed
    std::string reason;                 // otherwise: why, in words for a person
    std::optional<std::size_t> offset;  // PARSE: the fault's byte offset in the document text

    // Where the document text ended at a NUL byte that more than NUL bytes
    // follow, which the catalogue ignores: that NUL's 1-based line and byte
    // column in the text-mode content (carriage returns dropped). Set
    // whenever the reading succeeded.
    struct IgnoredTail {
        std::size_t line = 1;
        std::size_t column = 1;
    };
    std::optional<IgnoredTail> ignoredTail;

    bool isLoaded() const { return code == Oskaval::SUCCESS; }
};

// Loads the document file at `path` into `record`: reads it in text mode
// (regular files only, whole or not at all), keeps its text up to the first
// NUL byte, checks the text's shape and binds it. Returns SUCCESS with the
// record filled; INVALID_CONTENT (SHAPE) with the record untouched;
// LOAD_FAILED (READ) with the record untouched, or (PARSE, BINDING) with the
// record as far as the binding got. Every exception of the parse and the
// binding ends here as LOAD_FAILED; what the reading, the text conversion or
// the shape check throw (std::bad_alloc, Boost.Regex's std::runtime_error)
// passes on.
DocumentLoad loadDocument(const QString& path, ServiceOfferingEntity& record);

// Loads a document from `bytes`, the content of a file as it lies on disk,
// already read: as loadDocument() would load a file holding them (carriage
// returns dropped, up to the first NUL byte). More than kLargestDocument
// bytes fail as READ with TOO_LARGE. The bytes are read where they lie, and
// besides them only the document text is held: the shape check takes no
// copy. Returns and throws as loadDocument().
DocumentLoad loadDocumentBytes(const QByteArray& bytes, ServiceOfferingEntity& record);

}  // namespace oskaval
