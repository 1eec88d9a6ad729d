// DocumentLoad.h - loading one offering document into a record, and why a
// document is not taken.
//
// The catalogue's one judgement of a document: read it (DocumentFile.h),
// check its text's shape (OfferingShape.h), parse and bind it into a record
// (binding/OfferingBinding.h). Oskaval::createServiceOfferingEntity is this
// function with its error line, and the reporting walk (CatalogueWalk.h)
// calls it on each document it meets, so the oskaval tool's verdict is the
// catalogue's by construction. The result is one status, in the manner of a
// parser's result object: the status (from which the query's code follows),
// a description for a person and, where the status knows one, the byte
// offset of the fault in the document text.
//
// Nothing is logged here. Not exported from the library: the library, the
// tool and the tests link the archive oskaval_loading.
// Ownership: the result is a value of the caller's; the record is the
// caller's, filled in place. Threads: any number of threads may load
// documents at once, each into its own record.
#pragma once

#include "DocumentFile.h"

#include <Oskaval.h>
#include <ServiceOfferingEntity.h>

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <optional>
#include <string>

namespace oskaval {

struct DocumentLoad {
    enum Status {
        LOADED,  // SUCCESS: the record holds the document's values
        // LOAD_FAILED: the file could not be read whole (DocumentFile::Status)
        NOT_OPENED,        // it could not be opened (missing, no access, ...)
        NOT_REGULAR_FILE,  // what the path names is a folder, FIFO, socket or device
        TOO_LARGE,         // larger than kLargestDocument
        OUT_OF_MEMORY,     // no memory to hold the whole file
        NOT_READ_WHOLE,    // reading stopped with an error before the end
        GREW,              // it yields more than its size said when it was opened
        SHAPE_MISMATCH,    // INVALID_CONTENT: the text fails the shape check
        NOT_WELL_FORMED,   // LOAD_FAILED: the suite's XML parser refuses the text
        NOT_BINDABLE       // LOAD_FAILED: the text parses but does not bind into the record
    };

    Status status = LOADED;
    std::string description;            // otherwise: why, in words for a person
    std::optional<std::size_t> offset;  // NOT_WELL_FORMED: the fault's byte offset in the document text

    // The document text ended at a NUL byte that more than NUL bytes
    // follow, which the catalogue ignores. Set whenever the reading
    // succeeded; where the NUL lies is the verdict's to find (Place.h).
    bool ignoresTextAfterNul = false;

    // True when the document loaded.
    bool isLoaded() const { return status == LOADED; }
    explicit operator bool() const { return isLoaded(); }
    // True when the file could not be read whole: the query logs line 213.
    bool isReadFailure() const { return status >= NOT_OPENED && status <= GREW; }
    // The query's code: SUCCESS, INVALID_CONTENT or LOAD_FAILED.
    Oskaval::Error code() const
    {
        return status == LOADED           ? Oskaval::SUCCESS
               : status == SHAPE_MISMATCH ? Oskaval::INVALID_CONTENT
                                          : Oskaval::LOAD_FAILED;
    }
};

// Returns the status of a reading that failed (`status` is not READ).
DocumentLoad::Status loadStatusOf(DocumentFile::Status status);

// Returns the load of a document whose reading `file` failed: its status
// and reason. Throws std::bad_alloc.
DocumentLoad unreadDocument(const DocumentFile& file);

// Loads the document file at `path` into `record`: reads it in text mode
// (regular files only, whole or not at all), keeps its text up to the first
// NUL byte, checks the text's shape and binds it. Returns LOADED with the
// record filled; SHAPE_MISMATCH or a reading's status with the record
// untouched; NOT_WELL_FORMED or NOT_BINDABLE with the record as far as the
// binding got. Every exception of the parse and the binding ends here as
// LOAD_FAILED; what the reading, the text conversion or the shape check
// throw (std::bad_alloc, Boost.Regex's std::runtime_error) passes on.
DocumentLoad loadDocument(const QString& path, ServiceOfferingEntity& record);

// The same for the file named by the bytes `systemPath` in the system's
// file-name encoding, also where QtCore cannot hold them.
DocumentLoad loadDocument(const QByteArray& systemPath, ServiceOfferingEntity& record);

// Loads a document from `bytes`, the content of a file as it lies on disk,
// already read: as loadDocument() would load a file holding them (carriage
// returns dropped, up to the first NUL byte). More than kLargestDocument
// bytes fail as TOO_LARGE. The bytes are read where they lie, and besides
// them only the document text is held: the shape check takes no copy.
// Returns and throws as loadDocument().
DocumentLoad loadDocumentBytes(const QByteArray& bytes, ServiceOfferingEntity& record);

}  // namespace oskaval
