// Reading one document file on POSIX systems: one open that cannot block,
// one look at what it opened, and as few reads as its size allows.
#include "DocumentFileRead.h"

#include <QFile>

namespace oskaval {
namespace {

using document_read::failed;
using document_read::systemError;

// By the system's bytes: a name that QtCore cannot hold, because its bytes
// are not valid in the file-name encoding, is opened as it is. QFile is not
// used: its open() blocks on a FIFO put where a document was, and opening
// by descriptor costs it another look at the file and a seek.
DocumentFile readRegularFile(const QByteArray& path, DocumentReadMode mode)
{
    bounded_read::OpenedFile file(path.constData());
    if (!file.isOpen())
        return failed(FaultCode::CannotOpen, systemError(file.error()));
    if (file.kind() != bounded_read::Kind::REGULAR)
        return failed(FaultCode::NotRegularFile,
                      file.kind() == bounded_read::Kind::FOLDER ? "it is a folder" : "it is not a regular file");
    const qint64 size = file.size();
    if (size > kLargestDocument)
        return failed(FaultCode::TooLarge, tooLargeReason());
    QByteArray content;
    const bounded_read::Outcome outcome = bounded_read::readToEnd(
        [&file](char* into, std::int64_t room) { return file.readSome(into, room, false); },
        document_read::boundOf(size), content);
    return document_read::documentOf(outcome, content, size, mode,
                                     outcome == bounded_read::Outcome::FAILED ? systemError(file.error())
                                                                              : std::string());
}

}  // namespace

DocumentFile readDocumentFile(const QString& path, DocumentReadMode mode)
{
    return readRegularFile(QFile::encodeName(path), mode);
}

DocumentFile readDocumentFile(const QByteArray& systemPath, DocumentReadMode mode)
{
    return readRegularFile(systemPath, mode);
}

}  // namespace oskaval
