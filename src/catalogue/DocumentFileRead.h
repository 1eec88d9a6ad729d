// DocumentFileRead.h - what the POSIX and the Windows bodies of
// readDocumentFile() share: the failed result, the system's words for an
// error, and the turning of a bounded read's outcome into a DocumentFile.
//
// Private to src/catalogue/DocumentFile*.cpp. Ownership: every result is a
// value of the caller's. Threads: any number at once.
#pragma once

#include "CatalogueFiles.h"

#include <BoundedRead.h>

#include <QByteArray>

#include <string>

namespace oskaval {
namespace document_read {

// Returns a DocumentFile that failed with `fault` for `reason`.
DocumentFile failed(FaultCode fault, std::string reason);

// Returns the system's words for the POSIX error `code`. Throws
// std::bad_alloc.
std::string systemError(int code);

// The bound of a document whose open file reported `reportedSize` bytes: one
// array of reportedSize + 1 bytes, never more, and a read that reaches the
// size ends it.
bounded_read::Bound boundOf(qint64 reportedSize);

// Returns the document that a bounded read of a file which reported
// `reportedSize` bytes gave: `content` (in text mode without its carriage
// returns), OutOfMemory, or ReadFailed for a file that grew or with
// `readFailure` (the read's error, in words). Throws std::bad_alloc only
// while composing a reason.
DocumentFile documentOf(bounded_read::Outcome outcome, QByteArray& content, qint64 reportedSize, DocumentReadMode mode,
                        const std::string& readFailure);

}  // namespace document_read
}  // namespace oskaval
