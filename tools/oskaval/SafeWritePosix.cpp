// Holding a document, and the steps of its write, on POSIX systems. Every
// folder below the one given is opened by itself, one name at a time and
// never through a link, and every later step names files relative to that
// open folder: a folder swapped for a link after the check cannot lead a
// write elsewhere.
#include "SafeWrite.h"
#include "SafeWriteSteps.h"

#include "catalogue/DocumentFile.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <system_error>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#if defined(__linux__)
#include <sys/syscall.h>
#include <sys/utsname.h>
#endif

namespace oskaval::tool {
namespace {

std::string systemError(int error) { return std::error_code(error, std::generic_category()).message(); }

// An open descriptor, closed when it goes.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : m_fd(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    Descriptor(Descriptor&& other) noexcept : m_fd(other.m_fd) { other.m_fd = -1; }
    Descriptor& operator=(Descriptor&& other) noexcept
    {
        std::swap(m_fd, other.m_fd);
        return *this;
    }
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    int get() const { return m_fd; }
    bool isOpen() const { return m_fd >= 0; }
    // Returns the descriptor, which the caller closes now.
    int release() { return std::exchange(m_fd, -1); }

private:
    int m_fd;
};

QByteArray realPathOf(const QByteArray& path, int& error)
{
    char* const resolved = ::realpath(path.constData(), nullptr);
    if (!resolved) {
        error = errno;
        return QByteArray();
    }
    QByteArray result(resolved);
    std::free(resolved);
    return result;
}

FileStamp stampOf(const struct stat& info)
{
    FileStamp stamp;
    stamp.device = static_cast<std::uint64_t>(info.st_dev);
    stamp.inode = static_cast<std::uint64_t>(info.st_ino);
    stamp.size = static_cast<std::int64_t>(info.st_size);
    stamp.modifiedNs = static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    stamp.changedNs = static_cast<std::int64_t>(info.st_ctim.tv_sec) * 1000000000 + info.st_ctim.tv_nsec;
    stamp.mode = static_cast<unsigned int>(info.st_mode & 07777);
    return stamp;
}

// Renames `from` to `to` in the folder `folder` unless `to` exists. Returns
// 0, or the system's error (EEXIST when `to` exists).
int renameWithoutReplacing(int folder, const char* from, const char* to)
{
#if defined(__linux__) && defined(SYS_renameat2)
    constexpr unsigned int kNoReplace = 1;  // RENAME_NOREPLACE
    if (::syscall(SYS_renameat2, folder, from, folder, to, kNoReplace) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return errno;
#endif
    // Where the file system cannot rename without replacing: a second name,
    // which the system never gives over an existing file, then the first
    // name taken away.
    if (::linkat(folder, from, folder, to, 0) != 0)
        return errno;
    if (::unlinkat(folder, from, 0) != 0) {
        const int error = errno;
        ::unlinkat(folder, to, 0);
        return error;
    }
    return 0;
}

// Writes all of `bytes` to `fd`. Returns 0, or the system's error.
int writeAll(int fd, const QByteArray& bytes)
{
    const char* at = bytes.constData();
    std::size_t left = static_cast<std::size_t>(bytes.size());
    while (left > 0) {
        const ssize_t written = ::write(fd, at, left);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        at += written;
        left -= static_cast<std::size_t>(written);
    }
    return 0;
}

// Makes a new file beside the document, named so that no walk takes it for
// one, and returns it open for writing with its name in `name`.
Descriptor makeNewFile(int folder, const QByteArray& document, unsigned int mode, QByteArray& name, int& error)
{
    for (unsigned int attempt = 0; attempt < 100; ++attempt) {
        static const QByteArray process = QByteArray::number(static_cast<qlonglong>(::getpid()));
        name = "." + document + ".oskaval-fix-" + process + "-" + QByteArray::number(attempt);
        Descriptor file(::openat(folder, name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (file.isOpen()) {
            // The document's rights, set on the descriptor: the umask does
            // not take any away.
            if (::fchmod(file.get(), static_cast<mode_t>(mode)) != 0) {
                error = errno;
                ::unlinkat(folder, name.constData(), 0);
                return Descriptor();
            }
            return file;
        }
        if (errno != EEXIST) {
            error = errno;
            return file;
        }
    }
    error = EEXIST;
    return Descriptor();
}

}  // namespace

struct FolderHandle {
    Descriptor folder;
};

struct GivenFolder::State {
    QByteArray given;   // as the caller named it
    QByteArray root;    // its real path, once resolved
    int rootError = 0;  // or why it cannot be
    bool resolved = false;
    std::shared_ptr<FolderHandle> rootHandle;
    // The folder the last document lay in, for the next one in it.
    QByteArray lastFolder;
    std::shared_ptr<FolderHandle> lastHandle;

    bool resolve()
    {
        if (!resolved) {
            resolved = true;
            root = realPathOf(given, rootError);
            if (!root.isEmpty()) {
                auto handle = std::make_shared<FolderHandle>();
                handle->folder = Descriptor(::open(root.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
                if (handle->folder.isOpen())
                    rootHandle = std::move(handle);
                else
                    rootError = errno;
            }
        }
        return rootHandle != nullptr;
    }

    // Opens `relative`, a folder below the root given as names without a
    // link among them, one name at a time; nothing (with `error`) when a
    // name cannot be opened or is a link.
    std::shared_ptr<FolderHandle> open(const QByteArray& relative, int& error)
    {
        if (relative.isEmpty())
            return rootHandle;
        if (lastHandle && relative == lastFolder)
            return lastHandle;
        Descriptor current;
        int at = rootHandle->folder.get();
        for (const QByteArray& name : relative.split('/')) {
            Descriptor next(::openat(at, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            if (!next.isOpen()) {
                error = errno;
                return nullptr;
            }
            current = std::move(next);
            at = current.get();
        }
        lastFolder = relative;
        lastHandle = std::make_shared<FolderHandle>();
        lastHandle->folder = std::move(current);
        return lastHandle;
    }
};

namespace {

// True when `path` is `folder` followed by names that are neither empty,
// "." nor "..": it names a file below the folder by its names alone.
bool liesLexicallyBelow(const QByteArray& path, const QByteArray& folder, QByteArray& relative)
{
    QByteArray prefix = folder;
    while (prefix.size() > 1 && prefix.endsWith('/'))
        prefix.chop(1);
    if (prefix != "/")
        prefix += '/';
    if (!path.startsWith(prefix) || path.size() == prefix.size())
        return false;
    relative = path.mid(prefix.size());
    for (const QByteArray& name : relative.split('/'))
        if (name.isEmpty() || name == "." || name == "..")
            return false;
    return true;
}

// Reads the document `name` in the open folder `handle` into `held`.
// Returns the system's error when `name` cannot be opened (ELOOP: it is a
// link), 0 otherwise.
int readHeld(HeldDocument& held, const std::shared_ptr<FolderHandle>& handle, const QByteArray& name)
{
    const Descriptor file(
        ::openat(handle->folder.get(), name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!file.isOpen()) {
        const int error = errno;
        held.reason = "the file cannot be opened: " + systemError(error);
        return error;
    }
    struct stat before {};
    if (::fstat(file.get(), &before) != 0) {
        held.reason = "it cannot be examined: " + systemError(errno);
        return 0;
    }
    if (!S_ISREG(before.st_mode)) {
        held.reason = "it is not a regular file";
        return 0;
    }
    if (before.st_size > oskaval::kLargestDocument) {
        held.reason = oskaval::tooLargeReason();
        return 0;
    }
    // The catalogue's bounded read, on the file opened here.
    QFile device;
    if (!device.open(file.get(), QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::DontCloseHandle)) {
        held.reason = "it cannot be read: " + device.errorString().toStdString();
        return 0;
    }
    DocumentFile read = readOpenedDocument(device, before.st_size, DocumentReadMode::Bytes);
    device.close();
    if (!read.isRead()) {
        held.reason = read.reason;
        return 0;
    }
    // A change while it was read shows before the write: the stamp is the
    // file's before the read.
    held.status = HeldDocument::HELD;
    held.bytes = std::move(read.content);
    held.stamp = stampOf(before);
    held.name = name;
    held.handle = handle;
    return 0;
}

}  // namespace

GivenFolder::GivenFolder(const QByteArray& systemFolder) : m_state(std::make_unique<State>())
{
    m_state->given = systemFolder;
}

GivenFolder::~GivenFolder() = default;

HeldDocument GivenFolder::hold(const QByteArray& systemPath)
{
    HeldDocument held;
    State& state = *m_state;
    if (!state.resolve()) {
        held.reason = "its folder cannot be resolved: " + systemError(state.rootError);
        return held;
    }
    // The path as it is named, when no name on its way is a link.
    QByteArray relative;
    if (liesLexicallyBelow(systemPath, state.given, relative)) {
        const int separator = relative.lastIndexOf('/');
        int error = 0;
        const std::shared_ptr<FolderHandle> handle = state.open(separator < 0 ? QByteArray() : relative.left(separator),
                                                                error);
        if (handle) {
            if (readHeld(held, handle, relative.mid(separator + 1)) != ELOOP)
                return held;
        } else if (error != ELOOP && error != ENOTDIR) {
            held.reason = "its folder cannot be opened: " + systemError(error);
            return held;
        }
        held = HeldDocument();
    }
    // Through a link, or named otherwise: by its real path, which must lie
    // below the folder's.
    int error = 0;
    const QByteArray real = realPathOf(systemPath, error);
    if (real.isEmpty()) {
        held.reason = "the file cannot be opened: " + systemError(error);
        return held;
    }
    if (!liesLexicallyBelow(real, state.root, relative)) {
        held.status = HeldDocument::OUTSIDE;
        held.reason = "it is a link that leads outside the folder given";
        return held;
    }
    const int separator = relative.lastIndexOf('/');
    const std::shared_ptr<FolderHandle> handle = state.open(separator < 0 ? QByteArray() : relative.left(separator),
                                                            error);
    if (!handle) {
        held.reason = "its folder cannot be opened: " + systemError(error);
        return held;
    }
    readHeld(held, handle, relative.mid(separator + 1));
    return held;
}

namespace write_steps {
namespace {

int folderOf(const HeldDocument& held) { return held.handle->folder.get(); }

Step refused(int error) { return Step{Step::REFUSED, systemError(error)}; }

// Flushes the data of `fd` to the disk. Returns 0, or the system's error.
int flushData(int fd)
{
#if defined(__linux__)
    return ::fdatasync(fd) == 0 ? 0 : errno;
#else
    return ::fsync(fd) == 0 ? 0 : errno;
#endif
}

#if defined(__linux__)
// Returns true when syncfs() reports a failed write-back (Linux 5.8 and
// later); before, only each file's own flush tells of one.
bool syncfsReportsFailures()
{
    static const bool reports = [] {
        struct utsname system {};
        unsigned major = 0;
        unsigned minor = 0;
        return ::uname(&system) == 0 && std::sscanf(system.release, "%u.%u", &major, &minor) == 2 &&
               (major > 5 || (major == 5 && minor >= 8));
    }();
    return reports;
}

// Returns true when the system holds little to write to disks beyond the
// `files` new files of `bytes` (at most 8 MiB more, by /proc/meminfo's
// Dirty and Writeback), false when it holds more or cannot tell.
bool littleElseToWrite(std::size_t files, std::size_t bytes)
{
    constexpr unsigned long long kElse = 8ull << 20;
    std::FILE* const meminfo = std::fopen("/proc/meminfo", "re");
    if (!meminfo)
        return false;
    unsigned long long pending = 0;  // bytes
    char line[128];
    while (std::fgets(line, sizeof line, meminfo)) {
        unsigned long kilobytes = 0;
        if (std::sscanf(line, "Dirty: %lu kB", &kilobytes) == 1 ||
            std::sscanf(line, "Writeback: %lu kB", &kilobytes) == 1)
            pending += static_cast<unsigned long long>(kilobytes) * 1024;
    }
    std::fclose(meminfo);
    // Each new file takes at least a page of the cache.
    return pending <= bytes + files * 4096ull + kElse;
}
#endif

// Starts the write-back of the data of `fd` without waiting for it.
// Returns 0, or the system's error.
int startWriteBack(int fd)
{
#if defined(__linux__)
    return ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE) == 0 ? 0 : errno;
#else
    (void)fd;
    return 0;
#endif
}

}  // namespace

bool sameName(const QByteArray& a, const QByteArray& b) { return a == b; }

bool isUnchanged(const HeldDocument& held)
{
    struct stat now {};
    return ::fstatat(folderOf(held), held.name.constData(), &now, AT_SYMLINK_NOFOLLOW) == 0 &&
           stampOf(now) == held.stamp;
}

bool isNameTaken(const HeldDocument& held, const QByteArray& name)
{
    struct stat taken {};
    return ::fstatat(folderOf(held), name.constData(), &taken, AT_SYMLINK_NOFOLLOW) == 0;
}

bool flushesTogether() { return true; }

Step writeNewFile(const HeldDocument& held, const QByteArray& bytes, bool flush, QByteArray& newFile)
{
    int error = 0;
    QByteArray name;
    Descriptor file = makeNewFile(folderOf(held), held.name, held.stamp.mode, name, error);
    if (!file.isOpen())
        return refused(error);
    newFile = name;
    error = writeAll(file.get(), bytes);
    if (error == 0 && flush)
        error = flushData(file.get());
    if (error == 0 && ::close(file.release()) != 0)
        error = errno;
    if (error != 0) {
        ::unlinkat(folderOf(held), name.constData(), 0);
        return refused(error);
    }
    return Step();
}

Step flushNewFiles(const std::vector<NewFileOf>& files, std::size_t bytes)
{
#if defined(__linux__)
    // One syncfs() takes the whole batch to the disk in one journal commit,
    // but waits for all that others wrote to the file system too: it is
    // taken only where that is little.
    if (files.size() > 1 && syncfsReportsFailures() && littleElseToWrite(files.size(), bytes)) {
        std::vector<std::uint64_t> flushed;  // once for each file system the files lie on
        for (const NewFileOf& file : files) {
            if (std::find(flushed.begin(), flushed.end(), file.held->stamp.device) != flushed.end())
                continue;
            if (::syncfs(folderOf(*file.held)) != 0)
                return refused(errno);
            flushed.push_back(file.held->stamp.device);
        }
        return Step();
    }
    // Each file by itself: every write-back started first, so that the file
    // system takes them in one go and each fdatasync() then finds its file
    // written.
    const bool startFirst = files.size() > 1;
#else
    (void)bytes;
    const bool startFirst = false;
#endif
    for (const bool wait : {false, true}) {
        if (!wait && !startFirst)
            continue;
        for (const NewFileOf& file : files) {
            const Descriptor fd(
                ::openat(folderOf(*file.held), file.name.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
            if (!fd.isOpen())
                return refused(errno);
            if (wait ? flushData(fd.get()) != 0 : startWriteBack(fd.get()) != 0)
                return refused(errno);
        }
    }
    return Step();
}

Step placeNewFile(const HeldDocument& held, const QByteArray& newFile, const std::optional<QByteArray>& to)
{
    const int folder = folderOf(held);
    if (!to)
        return ::renameat(folder, newFile.constData(), folder, held.name.constData()) == 0 ? Step() : refused(errno);
    const int error = renameWithoutReplacing(folder, newFile.constData(), to->constData());
    return error == 0 ? Step() : error == EEXIST ? Step{Step::NAME_TAKEN, std::string()} : refused(error);
}

Step renameDocument(const HeldDocument& held, const QByteArray& to)
{
    const int error = renameWithoutReplacing(folderOf(held), held.name.constData(), to.constData());
    return error == 0 ? Step() : error == EEXIST ? Step{Step::NAME_TAKEN, std::string()} : refused(error);
}

Step removeName(const HeldDocument& held, const QByteArray& name)
{
    return ::unlinkat(folderOf(held), name.constData(), 0) == 0 ? Step() : refused(errno);
}

Step flushFolder(const HeldDocument& held)
{
    // A file system that cannot flush a folder (EINVAL) keeps its names
    // in order by itself.
    if (::fsync(folderOf(held)) != 0 && errno != EINVAL)
        return refused(errno);
    return Step();
}

}  // namespace write_steps

}  // namespace oskaval::tool
