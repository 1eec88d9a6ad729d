// Reading a configuration file's text once, without blocking on what the
// path names and without reading past a bound.
#include "ConfigurationFile.h"

#include <QFile>
#include <QFileInfo>

#include <system_error>

#ifndef Q_OS_WIN
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace suite_configuration {
namespace {

ConfigurationText failed(const std::string& shownPath, const std::string& why)
{
    ConfigurationText result;
    result.reason = "cannot read " + shownPath + ": " + why;
    return result;
}

std::string tooLarge()
{
    return "it holds more than " + std::to_string(kLargestConfigurationFile) +
           " bytes (1 MiB), the most a configuration file may hold";
}

// A failure of the system, not of the file named.
ConfigurationText failedBySystem(const std::string& shownPath, const std::string& why)
{
    ConfigurationText result = failed(shownPath, why);
    result.systemFailure = true;
    return result;
}

#ifndef Q_OS_WIN
std::string systemError(int code) { return std::error_code(code, std::generic_category()).message(); }

// Whether an open() that failed with `code` says something of the path (it
// names nothing, or nothing this process may read), not of the system.
bool isPathError(int code)
{
    return code == ENOENT || code == ENOTDIR || code == EACCES || code == EPERM || code == ELOOP ||
           code == ENAMETOOLONG || code == EISDIR || code == ENXIO || code == ENODEV;
}

class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor() { ::close(m_fd); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

private:
    int m_fd;
};
#endif

}  // namespace

ConfigurationText readConfigurationText(const QString& fileName, const std::string& shownPath)
{
#ifdef Q_OS_WIN
    // Nothing a path names blocks an open on Windows; what was opened is
    // checked before it is read.
    if (QFileInfo(fileName).isDir())
        return failed(shownPath, "it is a folder");
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return failed(shownPath, file.errorString().toStdString());
    if (file.isSequential())
        return failed(shownPath, "it is not a regular file");
    if (file.size() > kLargestConfigurationFile)
        return failed(shownPath, tooLarge());
    ConfigurationText result;
    // One byte past the bound, to see a file that grew while it was read.
    result.text = file.read(kLargestConfigurationFile + 1);
    if (file.error() != QFileDevice::NoError)
        return failedBySystem(shownPath, "reading it failed: " + file.errorString().toStdString());
#else
    // QFile opens with a blocking open(), and that of a FIFO waits for a
    // writer which may never come. O_NONBLOCK makes it return at once;
    // O_NOCTTY keeps a terminal from becoming the controlling terminal.
    // By the bytes of the path as given: QtCore's name for it has lost any
    // byte that does not decode.
    Q_UNUSED(fileName)
    const int fd = ::open(shownPath.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        const int code = errno;
        return isPathError(code) ? failed(shownPath, systemError(code)) : failedBySystem(shownPath, systemError(code));
    }
    const Descriptor closing(fd);
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return failedBySystem(shownPath, systemError(errno));
    if (S_ISDIR(info.st_mode))
        return failed(shownPath, "it is a folder");
    if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode))
        return failed(shownPath, "it is a device, not a file");
    const bool pipe = S_ISFIFO(info.st_mode);
    if (!pipe && !S_ISREG(info.st_mode))
        return failed(shownPath, "it is neither a regular file nor a FIFO or pipe");
    if (info.st_size > kLargestConfigurationFile)
        return failed(shownPath, tooLarge());

    // Read to the end, but never more than one buffer past the bound: a file
    // may yield more than its size says (those below /proc say 0), and a pipe
    // says nothing. Whole buffers, because some files below /proc refuse
    // reads of odd sizes.
    ConfigurationText result;
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            result.text.append(buffer, static_cast<int>(n));
            if (result.text.size() > kLargestConfigurationFile)
                break;
            continue;
        }
        if (n == 0)
            break;
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            // A program holds the pipe open for writing and has not written
            // yet: wait for its text or for its end, as any reader would.
            pollfd ready{fd, POLLIN, 0};
            if (::poll(&ready, 1, -1) < 0 && errno != EINTR)
                return failedBySystem(shownPath, "reading it failed: " + systemError(errno));
            continue;
        }
        return failedBySystem(shownPath, "reading it failed: " + systemError(errno));
    }
    // A FIFO that no program writes to ends at once: that is no configuration
    // that was read, but one that never came.
    if (pipe && result.text.isEmpty())
        return failed(shownPath, "nothing was written to it (a FIFO or pipe is read once, and only while a "
                                 "program writes to it)");
#endif
    if (result.text.size() > kLargestConfigurationFile)
        return failed(shownPath, tooLarge());
    result.read = true;
    return result;
}

}  // namespace suite_configuration
