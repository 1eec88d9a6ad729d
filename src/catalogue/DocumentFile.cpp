// Reading one document file: regular files only, whole or not at all.
#include "CatalogueFiles.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <new>
#include <system_error>

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace oskaval {
namespace {

DocumentFile failed(DocumentFile::Status status, std::string reason)
{
    DocumentFile file;
    file.status = status;
    file.reason = std::move(reason);
    return file;
}

std::string systemError(int code) { return std::error_code(code, std::generic_category()).message(); }

// The length of the text in [data, data + size): up to the first NUL.
std::size_t textLength(const char* data, std::size_t size) { return strnlen(data, size); }

// Raw and unbuffered: the read fills one array of its own, and text mode is
// applied to what it read.
const QIODevice::OpenMode kOpenMode = QIODevice::ReadOnly | QIODevice::Unbuffered;

// Opens `path` into `file` when it names a regular file of at most
// kLargestDocument bytes, and stores the size its open file reports in
// `size`; otherwise returns why not. On Windows the path is QtCore's name,
// elsewhere the system's bytes.
#ifdef Q_OS_WIN
DocumentFile openRegularFile(const QString& path, QFile& file, qint64& size)
{
    // Nothing that a folder walk meets on Windows blocks an open; what was
    // opened is checked before it is read.
    file.setFileName(path);
    if (!file.open(kOpenMode)) {
        // Windows refuses to open a folder ("Access denied"); say what it is.
        if (QFileInfo(path).isDir())
            return failed(DocumentFile::NOT_REGULAR_FILE, "it is a folder");
        return failed(DocumentFile::NOT_OPENED, file.errorString().toStdString());
    }
    // What was opened is asked through its handle. QFile::size() would ask
    // Windows for the file's whole information, its name included, which
    // under Wine costs a round trip to the mount manager; the type and the
    // size are two cheap queries.
    const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(file.handle()));
    if (GetFileType(handle) != FILE_TYPE_DISK)
        return failed(DocumentFile::NOT_REGULAR_FILE, "it is not a regular file");
    LARGE_INTEGER reported{};
    if (!GetFileSizeEx(handle, &reported))
        return failed(DocumentFile::NOT_OPENED, std::system_category().message(static_cast<int>(GetLastError())));
    if (reported.QuadPart > kLargestDocument)
        return failed(DocumentFile::TOO_LARGE, tooLargeReason());
    size = static_cast<qint64>(reported.QuadPart);
#else
DocumentFile openRegularFile(const QByteArray& path, QFile& file, qint64& size)
{
    // Opened by hand, because QFile opens with a blocking open(): a FIFO put
    // where a document was would hold the query until some writer came.
    // O_NONBLOCK makes that open return at once (and makes a read of such a
    // file fail rather than wait); O_NOCTTY keeps a terminal from becoming
    // the host's controlling terminal. Only then is it known what was opened.
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return failed(DocumentFile::NOT_OPENED, systemError(errno));
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        const int error = errno;
        ::close(fd);
        return failed(DocumentFile::NOT_OPENED, systemError(error));
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        return failed(DocumentFile::NOT_REGULAR_FILE, S_ISDIR(info.st_mode) ? "it is a folder" : "it is not a regular file");
    }
    if (info.st_size > kLargestDocument) {
        ::close(fd);
        return failed(DocumentFile::TOO_LARGE, tooLargeReason());
    }
    size = static_cast<qint64>(info.st_size);
    if (!file.open(fd, kOpenMode, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return failed(DocumentFile::NOT_OPENED, file.errorString().toStdString());
    }
#endif
    DocumentFile opened;
    opened.status = DocumentFile::READ;
    return opened;
}

}  // namespace

std::string tooLargeReason()
{
    return "it is larger than the " + std::to_string(kLargestDocument) + " bytes a document may hold";
}

DocumentFile readOpenedDocument(QIODevice& device, qint64 reportedSize, DocumentReadMode mode)
{
    // One byte more than the size reported, to see a file that grew: what a
    // file yields beyond its size (a file still being written, or one of the
    // kernel's files that report 0 and yield without end) is never read, so
    // no read holds more than the size allows.
    const qint64 room = reportedSize + 1;
    DocumentFile document;
    try {
        document.content.resize(static_cast<int>(room));
    } catch (const std::bad_alloc&) {
        // Only the one array of this document failed; the query goes on.
        return failed(DocumentFile::OUT_OF_MEMORY, "there is not enough memory to read it whole");
    }
    qint64 done = 0;
    while (done < room) {
        const qint64 got = device.read(document.content.data() + done, room - done);
        if (got < 0)
            return failed(DocumentFile::NOT_READ_WHOLE, "reading it failed: " + device.errorString().toStdString());
        if (got == 0)
            break;  // its end: a file that shrank is what it yields
        done += got;
    }
    if (done > reportedSize)
        return failed(DocumentFile::GREW, "it holds more than the " + std::to_string(reportedSize) +
                                              " bytes its size said when it was opened");
    document.content.truncate(static_cast<int>(done));
    if (mode == DocumentReadMode::Text)
        dropCarriageReturns(document.content);
    document.status = DocumentFile::READ;
    return document;
}

namespace {

template <typename Path>
DocumentFile readRegularFile(const Path& path, DocumentReadMode mode)
{
    // Unbuffered: each read goes straight into the document's array, where
    // the device's buffer would take a copy.
    QFile file;
    qint64 reportedSize = 0;
    DocumentFile document = openRegularFile(path, file, reportedSize);
    if (!document.isRead())
        return document;
    return readOpenedDocument(file, reportedSize, mode);
}

}  // namespace

DocumentFile readDocumentFile(const QString& path, DocumentReadMode mode)
{
#ifdef Q_OS_WIN
    return readRegularFile(path, mode);
#else
    return readRegularFile(QFile::encodeName(path), mode);
#endif
}

DocumentFile readDocumentFile(const QByteArray& systemPath, DocumentReadMode mode)
{
#ifdef Q_OS_WIN
    return readRegularFile(QFile::decodeName(systemPath), mode);
#else
    return readRegularFile(systemPath, mode);
#endif
}

void dropCarriageReturns(QByteArray& content)
{
    // As QIODevice::Text reads: every carriage return dropped, not only those
    // before a line feed, on every system.
    char* begin = content.data();
    char* end = std::remove(begin, begin + content.size(), '\r');
    content.truncate(static_cast<int>(end - begin));
}

std::string documentTextOf(const QByteArray& content)
{
    const char* data = content.constData();
    return std::string(data, textLength(data, static_cast<std::size_t>(content.size())));
}

std::string documentTextOfBytes(std::string_view bytes)
{
    std::string text(bytes.data(), textLength(bytes.data(), bytes.size()));
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    return text;
}

}  // namespace oskaval
