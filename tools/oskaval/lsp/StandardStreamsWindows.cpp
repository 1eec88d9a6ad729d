// Standard input and output through the C runtime's _read() and _write(),
// in binary mode: no CR LF translation of the protocol's headers or bodies.
#include "StandardStreams.h"

#include <algorithm>
#include <cstdio>

#include <fcntl.h>
#include <io.h>

namespace oskaval::tool::lsp {

namespace {

// The most one call asks for: the runtime counts in unsigned int.
constexpr std::size_t kPiece = 1 << 20;

}  // namespace

ByteSource standardInput()
{
    _setmode(_fileno(stdin), _O_BINARY);
    return [](char* buffer, std::size_t size) -> std::ptrdiff_t {
        return _read(_fileno(stdin), buffer, static_cast<unsigned>(std::min(size, kPiece)));
    };
}

ByteSink standardOutput()
{
    _setmode(_fileno(stdout), _O_BINARY);
    return [](const char* data, std::size_t size) {
        while (size > 0) {
            const int wrote = _write(_fileno(stdout), data, static_cast<unsigned>(std::min(size, kPiece)));
            if (wrote <= 0)
                return false;
            data += wrote;
            size -= static_cast<std::size_t>(wrote);
        }
        return true;
    };
}

}  // namespace oskaval::tool::lsp
