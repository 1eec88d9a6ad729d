// DocumentFile.h - the reading of one document file.
//
// Regular files only, opened without blocking, read whole or not at all, and
// no further than the size its open file reports; in text mode (every
// carriage return dropped) as the catalogue reads, or unchanged, and the
// document text up to the first NUL byte. The catalogue's loading and the
// oskaval tool read documents by this one code.
//
// Not installed. Ownership: a DocumentFile holds its content, and no file
// stays open after a call. Threads: every function may run on any number
// of threads at once.
#pragma once

#include "Faults.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace oskaval {

// The largest document, in bytes, that is read: the most that one byte array
// holds on every Qt the catalogue builds with (Qt 5's arrays end just short
// of 2 GiB), less a margin. A larger document is never read, so that its
// verdict is the same on every build.
constexpr std::int64_t kLargestDocument = (std::int64_t(1) << 31) - (std::int64_t(1) << 16);

// How a document's bytes are read: as the catalogue reads them (text mode:
// every carriage return dropped) or unchanged.
enum class DocumentReadMode { Text, Bytes };

struct DocumentFile {
    // Why the file was not read, one of the fault table's read faults:
    // CannotOpen (missing, no access, ...), NotRegularFile (a folder, FIFO,
    // socket or device), TooLarge (larger than kLargestDocument),
    // OutOfMemory (no memory to hold it whole), ReadFailed (reading stopped
    // with an error, or it yields more than its size said when it was
    // opened); none when it was read.
    std::optional<FaultCode> fault = FaultCode::CannotOpen;
    QByteArray content;  // read: the file's whole content; otherwise empty
    std::string reason;  // otherwise: why, in words for a person

    bool isRead() const { return !fault; }
};

// Returns why a document larger than kLargestDocument is not read, in words
// for a person. Throws std::bad_alloc.
std::string tooLargeReason();

// Reads the whole file at `path`. Only a regular file is read: what the path
// names is opened without blocking and checked before a byte is read, so a
// FIFO, a device or a socket (also one put in the file's place after the
// walk) fails at once; a document is read whole or not at all, and no more
// of it than the size its open file reports (see readOpenedDocument()).
// Returns the content with no fault, or the read fault with its reason; the file
// is closed on return. Throws std::bad_alloc only while composing the
// reason; memory exhaustion while reading the content is OutOfMemory.
DocumentFile readDocumentFile(const QString& path, DocumentReadMode mode);

// Reads the file named `systemPath` in the system's file-name encoding (as
// QFile::encodeName() gives it), with the same rules and results: on POSIX
// systems a name that QtCore cannot hold, because its bytes are not valid in
// that encoding, is opened as it is. Throws as the QString overload does.
DocumentFile readDocumentFile(const QByteArray& systemPath, DocumentReadMode mode);

// Reads an open document from `device`, whose file reported `reportedSize`
// bytes (at most kLargestDocument) when it was opened: into one array of
// reportedSize + 1 bytes, never more, and a read that reaches reportedSize
// is its end (the bounded read of BoundedRead.h). Returns what it yields up
// to its end (a file that shrank gives what is left), ReadFailed when it
// yields more than reportedSize bytes or a read fails, OutOfMemory when the
// array cannot be had. Throws std::bad_alloc only while composing
// a reason.
DocumentFile readOpenedDocument(QIODevice& device, qint64 reportedSize, DocumentReadMode mode);

// Drops every carriage return from `content`, as a read in text mode does
// (QIODevice::Text on every system). Throws std::bad_alloc.
void dropCarriageReturns(QByteArray& content);

// Returns the document text of `content`, as a text-mode read gave it: its
// bytes up to the first NUL. Throws std::bad_alloc.
std::string documentTextOf(const QByteArray& content);

// Returns the document text of a file's `bytes` as they lie on disk: what a
// text-mode read and documentTextOf() make of them (carriage returns
// dropped, up to the first NUL). Throws std::bad_alloc.
std::string documentTextOfBytes(std::string_view bytes);

}  // namespace oskaval
