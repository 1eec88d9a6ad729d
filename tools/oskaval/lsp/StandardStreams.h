// StandardStreams.h - the process's standard input and output as the
// language server's byte source and sink: unbuffered, in binary, a read
// returning what has arrived rather than waiting for a whole buffer (as
// fread() would), a write retried until all is out.
//
// Threads: the source on one thread; the sink as MessageWriter calls it
// (under its lock).
#pragma once

#include "MessageStream.h"

namespace oskaval::tool::lsp {

// Returns a source that reads standard input (switched to binary mode
// where the system has one). Throws nothing.
ByteSource standardInput();

// Returns a sink that writes standard output whole. Throws nothing.
ByteSink standardOutput();

}  // namespace oskaval::tool::lsp
