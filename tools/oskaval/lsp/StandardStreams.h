// StandardStreams.h - the process's standard input and output as the
// language server's byte source and sink: unbuffered, in binary, a read
// returning what has arrived rather than waiting for a whole buffer (as
// fread() would), a write retried until all is out.
//
// StandardStreams.cpp makes the source and the sink; each system's half
// (StandardStreamsPosix.cpp, StandardStreamsWindows.cpp) gives the one read
// and the one write they are made of.
//
// Threads: the source on one thread; the sink as MessageWriter calls it
// (under its lock).
#pragma once

#include "MessageStream.h"

#include <cstddef>

namespace oskaval::tool::lsp {

// Returns a source that reads standard input (switched to binary mode
// where the system has one). Throws nothing.
ByteSource standardInput();

// Returns a sink that writes standard output whole. Throws nothing.
ByteSink standardOutput();

namespace standard_streams {

// For StandardStreams.cpp, each system's half: switch standard input, or
// output, to binary mode where the system has one; read what has arrived
// on standard input, at most `size` bytes into `buffer`, and write some of
// the `size` bytes at `data` to standard output, each once (retried only
// after a signal). The read and the write return the count of bytes, 0 at
// the end of the input, or a negative count when the system failed them.
// Throw nothing.
void toBinaryInput() noexcept;
void toBinaryOutput() noexcept;
std::ptrdiff_t readSome(char* buffer, std::size_t size) noexcept;
std::ptrdiff_t writeSome(const char* data, std::size_t size) noexcept;

}  // namespace standard_streams
}  // namespace oskaval::tool::lsp
