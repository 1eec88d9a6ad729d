// Reading one document file on Windows: QFile's open, two cheap queries of
// the open handle, and as few reads as its size allows.
#include "DocumentFileRead.h"

#include <QFile>
#include <QFileInfo>

#include <io.h>
#include <windows.h>

#include <system_error>

namespace oskaval {
namespace {

using document_read::failed;

// Raw and unbuffered: the read fills the document's array itself, where the
// device's buffer would take a copy.
const QIODevice::OpenMode kOpenMode = QIODevice::ReadOnly | QIODevice::Unbuffered;

DocumentFile readRegularFile(const QString& path, DocumentReadMode mode)
{
    // Nothing that a folder walk meets on Windows blocks an open; what was
    // opened is checked before it is read.
    QFile file(path);
    if (!file.open(kOpenMode)) {
        // Windows refuses to open a folder ("Access denied"); say what it is.
        if (QFileInfo(path).isDir())
            return failed(FaultCode::NotRegularFile, "it is a folder");
        return failed(FaultCode::CannotOpen, file.errorString().toStdString());
    }
    // What was opened is asked through its handle. QFile::size() would ask
    // Windows for the file's whole information, its name included, which
    // under Wine costs a round trip to the mount manager; the type and the
    // size are two cheap queries.
    const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(file.handle()));
    if (GetFileType(handle) != FILE_TYPE_DISK)
        return failed(FaultCode::NotRegularFile, "it is not a regular file");
    LARGE_INTEGER reported{};
    if (!GetFileSizeEx(handle, &reported))
        return failed(FaultCode::CannotOpen, std::system_category().message(static_cast<int>(GetLastError())));
    if (reported.QuadPart > kLargestDocument)
        return failed(FaultCode::TooLarge, tooLargeReason());
    return readOpenedDocument(file, static_cast<qint64>(reported.QuadPart), mode);
}

}  // namespace

DocumentFile readDocumentFile(const QString& path, DocumentReadMode mode) { return readRegularFile(path, mode); }

DocumentFile readDocumentFile(const QByteArray& systemPath, DocumentReadMode mode)
{
    return readRegularFile(QFile::decodeName(systemPath), mode);
}

}  // namespace oskaval
