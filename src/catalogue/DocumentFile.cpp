// Reading one document file: regular files only, whole or not at all.
#include "CatalogueFiles.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <new>
#include <system_error>

#ifndef Q_OS_WIN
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

// Opens `path` into `file` when it names a regular file of at most
// kLargestDocument bytes; otherwise returns why not.
DocumentFile openRegularFile(const QString& path, QIODevice::OpenMode mode, QFile& file)
{
#ifdef Q_OS_WIN
    // Nothing that a folder walk meets on Windows blocks an open; what was
    // opened is checked before it is read.
    file.setFileName(path);
    if (!file.open(mode)) {
        // Windows refuses to open a folder ("Access denied"); say what it is.
        if (QFileInfo(path).isDir())
            return failed(DocumentFile::NOT_REGULAR_FILE, "it is a folder");
        return failed(DocumentFile::NOT_OPENED, file.errorString().toStdString());
    }
    if (file.isSequential())
        return failed(DocumentFile::NOT_REGULAR_FILE, "it is not a regular file");
    if (file.size() > kLargestDocument)
        return failed(DocumentFile::TOO_LARGE, tooLargeReason());
#else
    // Opened by hand, because QFile opens with a blocking open(): a FIFO put
    // where a document was would hold the query until some writer came.
    // O_NONBLOCK makes that open return at once (and makes a read of such a
    // file fail rather than wait); O_NOCTTY keeps a terminal from becoming
    // the host's controlling terminal. Only then is it known what was opened.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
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
    if (!file.open(fd, mode, QFileDevice::AutoCloseHandle)) {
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

DocumentFile readDocumentFile(const QString& path, DocumentReadMode mode)
{
    // Unbuffered: readAll() then reads the file's size straight into its
    // array with one read, where the device's buffer would take a copy and a
    // second read. Text mode is dropCarriageReturns() on what was read, the
    // same rule that a document's bytes read by other means go through.
    const QIODevice::OpenMode openMode = QIODevice::ReadOnly | QIODevice::Unbuffered;

    QFile file;
    DocumentFile document = openRegularFile(path, openMode, file);
    if (!document.isRead())
        return document;
    try {
        document.content = file.readAll();
    } catch (const std::bad_alloc&) {
        // Only the one array of this document failed; the query goes on.
        return failed(DocumentFile::OUT_OF_MEMORY, "there is not enough memory to read it whole");
    }
    if (file.error() != QFileDevice::NoError)
        return failed(DocumentFile::NOT_READ_WHOLE, "reading it failed: " + file.errorString().toStdString());
    // A file that grew past the limit while it was read.
    if (document.content.size() > kLargestDocument)
        return failed(DocumentFile::TOO_LARGE, tooLargeReason());
    if (mode == DocumentReadMode::Text)
        dropCarriageReturns(document.content);
    return document;
}

void dropCarriageReturns(QByteArray& content)
{
    // QIODevice::Text drops every carriage return, not only those before a
    // line feed, on every system.
    const auto end = std::remove(content.begin(), content.end(), '\r');
    content.truncate(static_cast<int>(end - content.begin()));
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
