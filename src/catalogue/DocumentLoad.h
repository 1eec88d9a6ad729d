// DocumentLoad.h - loading one offering document into a record, and why a
// document is not taken.
//
// The catalogue's one judgement of a document: read it (DocumentFile.h),
// check its text's shape (OfferingShape.h), parse and bind it into a record
// (binding/OfferingBinding.h). Oskaval::createServiceOfferingEntity is this
// function with its error line, and the reporting walk (CatalogueWalk.h)
// calls it on each document it meets, so the oskaval tool's verdict is the
// catalogue's by construction. The result names the step's fault by its
// row of the fault table (Faults.h), in the manner of a parser's result
// object: the fault (from which the query's code follows), a description
// for a person and, where the step knows one, the byte offset of the fault
// in the document text. The fault is the step's: ShapeMismatch for any text
// the shape check refuses, NotWellFormed for any the parser refuses; the
// verdict (Verdict.h) names the finer codes.
//
// Nothing is logged here. Not exported from the library: the library, the
// tool and the tests link the archive oskaval_loading.
// Ownership: the result is a value of the caller's; the record is the
// caller's, filled in place. Threads: any number of threads may load
// documents at once, each into its own record.
#pragma once

#include "DocumentFile.h"
#include "Faults.h"

#include <Oskaval.h>
#include <ServiceOfferingEntity.h>

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <optional>
#include <string>

namespace oskaval {

struct DocumentLoad {
    // None: the record holds the document's values. Otherwise a read fault
    // (the file could not be read whole, DocumentFile.h), ShapeMismatch (the
    // text fails the shape check), NotWellFormed (the suite's XML parser
    // refuses the text) or NotBindable (it parses but does not bind into
    // the record).
    std::optional<FaultCode> fault;
    std::string description;            // otherwise: why, in words for a person
    std::optional<std::size_t> offset;  // NotWellFormed: the fault's byte offset in the document text

    // The document text ended at a NUL byte that more than NUL bytes
    // follow, which the catalogue ignores. Set whenever the reading
    // succeeded; where the NUL lies is the verdict's to find (Place.h).
    bool ignoresTextAfterNul = false;

    // True when the document loaded.
    bool isLoaded() const { return !fault; }
    explicit operator bool() const { return isLoaded(); }
    // True when the file could not be read whole: the query logs line 213.
    bool isReadFailure() const { return fault && faultEntry(*fault).step == FaultStep::Read; }
    // The query's code: SUCCESS, INVALID_CONTENT or LOAD_FAILED.
    Oskaval::Error code() const { return fault ? faultEntry(*fault).error : Oskaval::SUCCESS; }
};

// Returns the load of a document whose reading `file` failed: its read
// fault and reason. Throws std::bad_alloc.
DocumentLoad unreadDocument(const DocumentFile& file);

// Loads the document file at `path` into `record`: reads it in text mode
// (regular files only, whole or not at all), keeps its text up to the first
// NUL byte, checks the text's shape and binds it. Returns LOADED with the
// record filled; ShapeMismatch or a read fault with the record untouched;
// NotWellFormed or NotBindable with the record as far as the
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
// bytes fail as TooLarge. The bytes are read where they lie, and besides
// them only the document text is held: the shape check takes no copy.
// Returns and throws as loadDocument().
DocumentLoad loadDocumentBytes(const QByteArray& bytes, ServiceOfferingEntity& record);

}  // namespace oskaval
