// Standard input and output through read() and write(), which return what
// a pipe holds and are retried after a signal.
#include "StandardStreams.h"

#include <cerrno>

#include <unistd.h>

namespace oskaval::tool::lsp::standard_streams {

// POSIX systems read and write bytes as they are.
void toBinaryInput() noexcept {}
void toBinaryOutput() noexcept {}

std::ptrdiff_t readSome(char* buffer, std::size_t size) noexcept
{
    for (;;) {
        const ssize_t got = ::read(STDIN_FILENO, buffer, size);
        if (got >= 0 || errno != EINTR)
            return got;
    }
}

std::ptrdiff_t writeSome(const char* data, std::size_t size) noexcept
{
    for (;;) {
        const ssize_t wrote = ::write(STDOUT_FILENO, data, size);
        if (wrote >= 0 || errno != EINTR)
            return wrote;
    }
}

}  // namespace oskaval::tool::lsp::standard_streams
