// BoundedReadPosix.h - opening a file that a path names on POSIX systems
// without blocking on what it is, for BoundedRead.h's readToEnd().
//
// Part of BoundedRead.h, which includes it on POSIX systems; as there, each
// library compiles its own copy and none exports it. Not installed.
//
// Ownership: an OpenedFile owns its descriptor and closes it when it is
// destroyed. Threads: any number of threads may read at once, each with its
// own objects.
#pragma once

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace bounded_read {

// What a path names, as the open descriptor says.
enum class Kind { REGULAR, FOLDER, FIFO, DEVICE, OTHER };

// A path opened for reading without blocking: O_NONBLOCK, because the open
// of a FIFO would otherwise wait for a writer that may never come (QFile
// opens with a blocking open()); O_NOCTTY, so that a terminal never becomes
// the host's controlling terminal. What was opened is then looked at once,
// through the descriptor, before a byte is read.
class OpenedFile {
public:
    // Opens `path` (the system's bytes). isOpen() says whether the open and
    // the look at the descriptor worked; error() holds errno when not.
    explicit OpenedFile(const char* path) : m_fd(::open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC))
    {
        if (m_fd < 0) {
            m_error = errno;
            return;
        }
        struct stat info {};
        if (::fstat(m_fd, &info) != 0) {
            m_error = errno;
            ::close(m_fd);
            m_fd = -1;
            return;
        }
        m_size = static_cast<std::int64_t>(info.st_size);
        m_kind = S_ISREG(info.st_mode)                            ? Kind::REGULAR
                 : S_ISDIR(info.st_mode)                          ? Kind::FOLDER
                 : S_ISFIFO(info.st_mode)                         ? Kind::FIFO
                 : S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode) ? Kind::DEVICE
                                                                  : Kind::OTHER;
    }
    ~OpenedFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    OpenedFile(const OpenedFile&) = delete;
    OpenedFile& operator=(const OpenedFile&) = delete;

    bool isOpen() const { return m_fd >= 0; }
    int error() const { return m_error; }
    Kind kind() const { return m_kind; }
    std::int64_t size() const { return m_size; }

    // Reads with read(2) into `into`: retried when a signal interrupts it;
    // for a FIFO that a program holds open without having written yet,
    // waited for with poll() when `waitForWriter` is set, a failure (EAGAIN)
    // otherwise. Returns what readToEnd() asks of a `readSome`; error()
    // holds errno after a failure.
    std::int64_t readSome(char* into, std::int64_t room, bool waitForWriter)
    {
        for (;;) {
            const ssize_t got = ::read(m_fd, into, static_cast<std::size_t>(room));
            if (got >= 0)
                return got;
            if (errno == EINTR)
                continue;
            if (waitForWriter && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                pollfd ready{m_fd, POLLIN, 0};
                if (::poll(&ready, 1, -1) >= 0 || errno == EINTR)
                    continue;
            }
            m_error = errno;
            return -1;
        }
    }

private:
    int m_fd;
    int m_error = 0;
    Kind m_kind = Kind::OTHER;
    std::int64_t m_size = 0;
};

}  // namespace bounded_read
