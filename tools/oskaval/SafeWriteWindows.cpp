// Holding a document, and the steps of its write, on Windows. Links
// (symbolic links and junctions) are resolved by QtCore's canonical paths
// and the document must lie below the folder given; every later step names
// the resolved file. MoveFileExW without MOVEFILE_REPLACE_EXISTING never
// replaces a file, and with it puts the new file in the old one's place in
// one step; MOVEFILE_WRITE_THROUGH returns once the move is on the disk, so
// a folder needs no flush of its own. Each new file is flushed by itself
// (FlushFileBuffers): Windows flushes a whole volume only for an
// administrator.
#include "SafeWrite.h"
#include "SafeWriteSteps.h"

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

QString folderOf(const HeldDocument& held) { return QFile::decodeName(held.realFolder) + QLatin1Char('/'); }

QString pathOf(const HeldDocument& held, const QByteArray& name) { return folderOf(held) + QFile::decodeName(name); }

}  // namespace

struct GivenFolder::State {
    QByteArray given;
};

GivenFolder::GivenFolder(const QByteArray& systemFolder) : m_state(std::make_unique<State>())
{
    m_state->given = systemFolder;
}

GivenFolder::~GivenFolder() = default;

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

namespace write_steps {
namespace {

Step refused(DWORD error) { return Step{Step::REFUSED, systemError(error)}; }

// A move's failure: a file under the new name, or the system's words.
Step moveFailed(DWORD error)
{
    if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS)
        return Step{Step::NAME_TAKEN, std::string()};
    return refused(error);
}

}  // namespace

bool sameName(const QByteArray& a, const QByteArray& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

bool isUnchanged(const HeldDocument& held)
{
    FileStamp now;
    return stampOf(pathOf(held, held.name), now) && now == held.stamp;
}

bool isNameTaken(const HeldDocument& held, const QByteArray& name) { return QFileInfo::exists(pathOf(held, name)); }

bool flushesTogether() { return false; }

Step writeNewFile(const HeldDocument& held, const QByteArray& bytes, bool flush, QByteArray& newFile)
{
    // A name no walk takes for a document: hidden, and not "*.xml".
    QString name;
    HANDLE file = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < 100 && file == INVALID_HANDLE_VALUE; ++attempt) {
        name = QLatin1Char('.') + QFile::decodeName(held.name) + QStringLiteral(".oskaval-fix-") +
               QString::number(GetCurrentProcessId()) + QLatin1Char('-') + QString::number(attempt);
        file = CreateFileW(wide(folderOf(held) + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_HIDDEN, nullptr);
        if (file == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS)
            break;
    }
    if (file == INVALID_HANDLE_VALUE)
        return refused(GetLastError());
    newFile = QFile::encodeName(name);
    DWORD error = ERROR_SUCCESS;
    const char* at = bytes.constData();
    qint64 left = bytes.size();
    while (left > 0 && error == ERROR_SUCCESS) {
        DWORD written = 0;
        const DWORD piece = static_cast<DWORD>(std::min<qint64>(left, 1 << 30));
        if (!WriteFile(file, at, piece, &written, nullptr))
            error = GetLastError();
        at += written;
        left -= written;
    }
    if (error == ERROR_SUCCESS && flush && !FlushFileBuffers(file))
        error = GetLastError();
    CloseHandle(file);
    if (error != ERROR_SUCCESS) {
        DeleteFileW(wide(pathOf(held, newFile)).c_str());
        return refused(error);
    }
    return Step();
}

Step flushNewFiles(const std::vector<NewFileOf>&, std::size_t)
{
    return Step{Step::REFUSED, "the system cannot flush a volume"};
}

Step placeNewFile(const HeldDocument& held, const QByteArray& newFile, const std::optional<QByteArray>& to)
{
    const QString target = pathOf(held, to ? *to : held.name);
    const DWORD flags = to ? MOVEFILE_WRITE_THROUGH : MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH;
    if (!MoveFileExW(wide(pathOf(held, newFile)).c_str(), wide(target).c_str(), flags))
        return moveFailed(GetLastError());
    // The old file's attributes, read-only or hidden among them.
    SetFileAttributesW(wide(target).c_str(), static_cast<DWORD>(held.stamp.mode));
    return Step();
}

Step renameDocument(const HeldDocument& held, const QByteArray& to)
{
    if (!MoveFileExW(wide(pathOf(held, held.name)).c_str(), wide(pathOf(held, to)).c_str(), MOVEFILE_WRITE_THROUGH))
        return moveFailed(GetLastError());
    return Step();
}

Step removeName(const HeldDocument& held, const QByteArray& name)
{
    return DeleteFileW(wide(pathOf(held, name)).c_str()) ? Step() : refused(GetLastError());
}

Step flushFolder(const HeldDocument&) { return Step(); }

}  // namespace write_steps

}  // namespace oskaval::tool
