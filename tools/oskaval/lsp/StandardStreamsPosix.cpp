// Standard input and output through read() and write(), which return what
// a pipe holds and are retried after a signal.
#include "StandardStreams.h"

#include <cerrno>

#include <unistd.h>

namespace oskaval::tool::lsp {

ByteSource standardInput()
{
    return [](char* buffer, std::size_t size) -> std::ptrdiff_t {
        for (;;) {
            const ssize_t got = ::read(STDIN_FILENO, buffer, size);
            if (got >= 0 || errno != EINTR)
                return got;
        }
    };
}

ByteSink standardOutput()
{
    return [](const char* data, std::size_t size) {
        while (size > 0) {
            const ssize_t wrote = ::write(STDOUT_FILENO, data, size);
            if (wrote < 0 && errno == EINTR)
                continue;
            if (wrote <= 0)
                return false;
            data += wrote;
            size -= static_cast<std::size_t>(wrote);
        }
        return true;
    };
}

}  // namespace oskaval::tool::lsp
