// RepairSource.h - what fix asks of a document: every fault it can tell,
// each with its repair where it has one.
//
// fix applies repairs, it does not decide them: faultsOf() hands on the
// engine's verdict on the bytes of one document (the faults in document
// order, each with its place and, where the fault is mechanical, its repair
// as byte edits or a new name), so that check, fix and every other printer
// of a verdict say the same of a document. This header is the one seam
// between the two.
//
// Threads: a pure function; any thread.
#pragma once

#include "Faults.h"

#include "DocumentEdits.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace oskaval {

struct RepairableFault {
    FaultCode code = FaultCode::ShapeMismatch;  // its code (oskaval explain CODE)
    std::string message;                        // what is wrong, in words
    std::size_t offset = 0;                     // its byte offset in the file
    std::vector<Edit> edits;                    // its repair, in the file's bytes; empty when it has none
    std::optional<QByteArray> rename;           // or a new bare file name

    bool isFixable() const { return !edits.empty() || rename.has_value(); }
};

struct DocumentFaults {
    bool taken = false;         // the catalogue takes the document as it is
    std::string applicationId;  // taken: what it binds to
    unsigned int versionNumber = 0;
    // Refused: every fault it can tell, in document order. Taken: the
    // findings of the document itself that have a repair (a name that does
    // not carry its ApplicationId).
    std::vector<RepairableFault> faults;
};

// Judges the document `bytes` (the file as it lies on disk) named `fileName`
// (a bare name) as the catalogue would, and returns its faults. Throws
// std::bad_alloc, and what the catalogue's shape check throws.
DocumentFaults faultsOf(const QByteArray& bytes, const QString& fileName);

}  // namespace oskaval
