// Standard input and output through the C runtime's _read() and _write(),
// in binary mode: no CR LF translation of the protocol's headers or bodies.
#include "StandardStreams.h"

#include <algorithm>
#include <cstdio>

#include <fcntl.h>
#include <io.h>

namespace oskaval::tool::lsp::standard_streams {
namespace {

// The most one call asks for: the runtime counts in unsigned int.
constexpr std::size_t kPiece = 1 << 20;

}  // namespace

void toBinaryInput() noexcept { _setmode(_fileno(stdin), _O_BINARY); }

void toBinaryOutput() noexcept { _setmode(_fileno(stdout), _O_BINARY); }

std::ptrdiff_t readSome(char* buffer, std::size_t size) noexcept
{
    return _read(_fileno(stdin), buffer, static_cast<unsigned>(std::min(size, kPiece)));
}

std::ptrdiff_t writeSome(const char* data, std::size_t size) noexcept
{
    return _write(_fileno(stdout), data, static_cast<unsigned>(std::min(size, kPiece)));
}

}  // namespace oskaval::tool::lsp::standard_streams
