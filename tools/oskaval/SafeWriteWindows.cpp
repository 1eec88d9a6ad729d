// Holding and replacing a document on Windows. Links (symbolic links and
// junctions) are resolved by QtCore's canonical paths and the document must
// lie below the folder given; every later step names the resolved file.
// MoveFileExW without MOVEFILE_REPLACE_EXISTING never replaces a file, and
// with it puts the new file in the old one's place in one step.
#include "SafeWrite.h"

#include "catalogue/DocumentFile.h"

#include <QFile>
#include <QFileInfo>
#include <QString>

#include <algorithm>
#include <system_error>

#include <windows.h>

namespace oskaval::tool {
namespace {

std::string systemError(DWORD error) { return std::system_category().message(static_cast<int>(error)); }

std::wstring wide(const QString& path)
{
    return QString(path).replace(QLatin1Char('/'), QLatin1Char('\\')).toStdWString();
}

std::int64_t nanoseconds(const FILETIME& time)
{
    const std::int64_t ticks = static_cast<std::int64_t>(time.dwHighDateTime) << 32 | time.dwLowDateTime;
    return ticks * 100;
}

// The stamp of the file at `path`, or nothing when it cannot be opened.
bool stampOf(const QString& path, FileStamp& stamp)
{
    const HANDLE file = CreateFileW(wide(path).c_str(), FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    BY_HANDLE_FILE_INFORMATION info{};
    FILE_BASIC_INFO basic{};
    const bool known = GetFileInformationByHandle(file, &info) &&
                       GetFileInformationByHandleEx(file, FileBasicInfo, &basic, sizeof basic);
    CloseHandle(file);
    if (!known)
        return false;
    stamp.device = info.dwVolumeSerialNumber;
    stamp.inode = static_cast<std::uint64_t>(info.nFileIndexHigh) << 32 | info.nFileIndexLow;
    stamp.size = static_cast<std::int64_t>(info.nFileSizeHigh) << 32 | info.nFileSizeLow;
    stamp.modifiedNs = nanoseconds(info.ftLastWriteTime);
    stamp.changedNs = basic.ChangeTime.QuadPart * 100;
    stamp.mode = info.dwFileAttributes;
    return true;
}

WriteOutcome outcome(WriteOutcome::Status status, std::string reason)
{
    return WriteOutcome{status, std::move(reason)};
}

}  // namespace

bool FileStamp::operator==(const FileStamp& other) const
{
    return device == other.device && inode == other.inode && size == other.size && modifiedNs == other.modifiedNs &&
           changedNs == other.changedNs && mode == other.mode;
}

struct GivenFolder::State {
    QByteArray given;
};

GivenFolder::GivenFolder(const QByteArray& systemFolder) : m_state(std::make_unique<State>())
{
    m_state->given = systemFolder;
}

GivenFolder::~GivenFolder() = default;

HeldDocument holdDocument(const QByteArray& systemPath, const QByteArray& systemFolder)
{
    return GivenFolder(systemFolder).hold(systemPath);
}

HeldDocument GivenFolder::hold(const QByteArray& systemPath)
{
    const QByteArray& systemFolder = m_state->given;
    HeldDocument held;
    const QString real = QFileInfo(QFile::decodeName(systemPath)).canonicalFilePath();
    const QString root = QFileInfo(QFile::decodeName(systemFolder)).canonicalFilePath();
    if (real.isEmpty() || root.isEmpty()) {
        held.reason = "the file cannot be opened: it does not exist";
        return held;
    }
    const QString rootSlash = root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/');
    if (!real.startsWith(rootSlash, Qt::CaseInsensitive)) {
        held.status = HeldDocument::OUTSIDE;
        held.reason = "it is a link that leads outside the folder given";
        return held;
    }
    FileStamp before;
    if (!stampOf(real, before)) {
        held.reason = "it cannot be opened: " + systemError(GetLastError());
        return held;
    }
    DocumentFile read = readDocumentFile(real, DocumentReadMode::Bytes);
    if (!read.isRead()) {
        held.reason = read.reason;
        return held;
    }
    FileStamp after;
    if (!stampOf(real, after) || after != before) {
        held.reason = "it changed while it was read";
        return held;
    }
    const QFileInfo info(real);
    held.status = HeldDocument::HELD;
    held.bytes = std::move(read.content);
    held.stamp = before;
    held.realRoot = QFile::encodeName(root);
    held.realFolder = QFile::encodeName(info.absolutePath());
    held.name = QFile::encodeName(info.fileName());
    return held;
}

WriteOutcome replaceDocument(const HeldDocument& held, const QByteArray& bytes,
                             const std::optional<QByteArray>& newName)
{
    const QString folder = QFile::decodeName(held.realFolder) + QLatin1Char('/');
    const QString path = folder + QFile::decodeName(held.name);
    const auto unchanged = [&]() {
        FileStamp now;
        return stampOf(path, now) && now == held.stamp;
    };
    if (!unchanged())
        return outcome(WriteOutcome::CHANGED, "it changed since it was read; nothing was written");
    const bool renamed = newName && newName->compare(held.name, Qt::CaseInsensitive) != 0;
    const QString target = renamed ? folder + QFile::decodeName(*newName) : path;
    if (renamed && QFileInfo::exists(target))
        return outcome(WriteOutcome::EXISTS, "another file holds the new name already; nothing was written");

    const DWORD attributes = static_cast<DWORD>(held.stamp.mode);
    if (bytes == held.bytes) {
        if (!renamed)
            return outcome(WriteOutcome::WRITTEN, std::string());
        if (!MoveFileExW(wide(path).c_str(), wide(target).c_str(), MOVEFILE_WRITE_THROUGH)) {
            const DWORD error = GetLastError();
            if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS)
                return outcome(WriteOutcome::EXISTS, "another file holds the new name already; nothing was written");
            return outcome(WriteOutcome::FAILED, "it cannot be renamed: " + systemError(error));
        }
        return outcome(WriteOutcome::WRITTEN, std::string());
    }

    // A name no walk takes for a document: hidden, and not "*.xml".
    QString newFile;
    HANDLE file = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < 100 && file == INVALID_HANDLE_VALUE; ++attempt) {
        newFile = folder + QLatin1Char('.') + QFile::decodeName(held.name) + QStringLiteral(".oskaval-fix-") +
                  QString::number(GetCurrentProcessId()) + QLatin1Char('-') + QString::number(attempt);
        file = CreateFileW(wide(newFile).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_HIDDEN,
                           nullptr);
        if (file == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS)
            break;
    }
    if (file == INVALID_HANDLE_VALUE)
        return outcome(WriteOutcome::FAILED, "no new file can be made beside it: " + systemError(GetLastError()));
    const auto giveUp = [&](WriteOutcome::Status status, std::string reason) {
        DeleteFileW(wide(newFile).c_str());
        return outcome(status, std::move(reason));
    };
    const char* at = bytes.constData();
    qint64 left = bytes.size();
    while (left > 0) {
        DWORD written = 0;
        const DWORD piece = static_cast<DWORD>(std::min<qint64>(left, 1 << 30));
        if (!WriteFile(file, at, piece, &written, nullptr)) {
            const DWORD error = GetLastError();
            CloseHandle(file);
            return giveUp(WriteOutcome::FAILED, "the new file cannot be written: " + systemError(error));
        }
        at += written;
        left -= written;
    }
    const bool flushed = FlushFileBuffers(file);
    const DWORD flushError = GetLastError();
    CloseHandle(file);
    if (!flushed)
        return giveUp(WriteOutcome::FAILED, "the new file cannot be written: " + systemError(flushError));
    if (!unchanged())
        return giveUp(WriteOutcome::CHANGED, "it changed since it was read; nothing was written");
    const DWORD flags = renamed ? MOVEFILE_WRITE_THROUGH : MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH;
    if (!MoveFileExW(wide(newFile).c_str(), wide(target).c_str(), flags)) {
        const DWORD error = GetLastError();
        if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS)
            return giveUp(WriteOutcome::EXISTS, "another file holds the new name already; nothing was written");
        return giveUp(WriteOutcome::FAILED, "the new file cannot be put in its place: " + systemError(error));
    }
    // The old file's attributes, read-only or hidden among them.
    SetFileAttributesW(wide(target).c_str(), attributes);
    if (renamed && !DeleteFileW(wide(path).c_str())) {
        const DWORD error = GetLastError();
        DeleteFileW(wide(target).c_str());
        return outcome(WriteOutcome::FAILED, "the old name cannot be taken away: " + systemError(error));
    }
    return outcome(WriteOutcome::WRITTEN, std::string());
}

}  // namespace oskaval::tool
