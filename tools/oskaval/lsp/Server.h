// Server.h - the language server: JSON-RPC 2.0 messages from a client,
// answered and judged.
//
// LanguageServer::run() reads the client's messages (MessageStream.h) until
// "exit" or the end of the input, answers each request, and keeps the
// diagnostics of every open buffer current: each change is judged on a
// worker thread (JudgingQueue.h), newest text first, and its diagnostics
// published when the judgement ends. The server speaks the protocol's
// version 3.17; the messages are QtCore's JSON.
//
// A message that is not what the protocol allows gets the protocol's error
// and the server goes on: a body that is not JSON (-32700, with a null id),
// one that is no request or notification (-32600), an unknown method
// (-32601), parameters that are not the method's (-32602), a request before
// initialize (-32002). Input that cannot be cut into messages any more (a
// header without its length, a length above the bound, the input closed
// part-way) ends the server as closed input does.
//
// Threads: run() on one thread; it starts the worker and joins it before
// it returns.
#pragma once

#include "MessageStream.h"

#include <cstdint>

namespace oskaval::tool::lsp {

class LanguageServer {
public:
    // A server reading from `input` and writing to `output`, taking bodies
    // of at most `largestMessage` bytes.
    LanguageServer(ByteSource input, ByteSink output, std::int64_t largestMessage = kLargestMessage);

    // Serves until "exit" or the end of the input. Returns 0 after
    // "shutdown" then "exit" (or the input's end), 1 when "exit" or the
    // end came without "shutdown" (as the protocol says), or the input
    // could not be cut into messages. Throws std::bad_alloc.
    int run();

private:
    ByteSource m_input;
    ByteSink m_output;
    std::int64_t m_largest;
};

// Serves on the process's standard input and output. Returns run()'s exit
// status. Throws std::bad_alloc.
int runLanguageServerOnStandardStreams();

}  // namespace oskaval::tool::lsp
