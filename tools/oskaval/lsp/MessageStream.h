// MessageStream.h - the language server's messages on a byte stream: the
// base protocol's header part ("Content-Length: N", then an empty line) and
// a body of N bytes.
//
// MessageReader takes bytes from a ByteSource and cuts them into bodies. It
// never trusts the length a header declares: room for a body grows with
// what arrives (a piece at a time), so a header that declares more than can
// arrive costs only what did arrive. A declared length above the reader's
// bound (kLargestMessage unless told otherwise) ends the stream as closed
// input does, since what follows cannot be told apart from that body.
// MessageWriter frames a body and writes it whole under a lock, so that
// answers and notifications from two threads never interleave.
//
// Threads: a MessageReader belongs to one thread; a MessageWriter may be
// called from any thread at once.
#pragma once

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

namespace oskaval::tool::lsp {

// The largest body a reader takes by default: a document of a few hundred
// MiB, escaped as a JSON string, is past any document an author edits.
inline constexpr std::int64_t kLargestMessage = std::int64_t(256) << 20;

// Reads up to `size` bytes into `buffer`. Returns how many it read, 0 at
// the end of the input, or a negative number when reading failed.
using ByteSource = std::function<std::ptrdiff_t(char* buffer, std::size_t size)>;

// Writes `size` bytes of `data` whole. Returns false when it cannot.
using ByteSink = std::function<bool(const char* data, std::size_t size)>;

class MessageReader {
public:
    enum class Outcome {
        Message,     // a body was read
        End,         // the input ended between messages
        Truncated,   // the input ended inside a header or a body
        BadHeader,   // a header part without a valid Content-Length, or too long a header
        TooLarge,    // a declared length above the bound
        ReadFailed,  // the source failed
    };

    explicit MessageReader(ByteSource source, std::int64_t largestMessage = kLargestMessage);

    // Reads the next message into `body` (cleared first). Returns Message
    // when one was read; every other outcome ends the stream, and each
    // later call returns it again. Throws std::bad_alloc.
    Outcome next(QByteArray& body);

    // Returns the length the last header declared (for a TooLarge outcome,
    // what it said).
    std::int64_t declaredLength() const { return m_declared; }

private:
    bool fill();
    Outcome readHeader(std::int64_t& length);

    ByteSource m_source;
    std::int64_t m_largest;
    std::int64_t m_declared = 0;
    QByteArray m_buffer;      // bytes read and not yet taken
    std::size_t m_start = 0;  // the first byte of m_buffer not yet taken
    bool m_failed = false;
    bool m_ended = false;
    Outcome m_final = Outcome::End;
    bool m_over = false;
};

class MessageWriter {
public:
    explicit MessageWriter(ByteSink sink) : m_sink(std::move(sink)) {}

    // Writes `body` with its header. Returns false when the sink failed
    // (then and for every later call: nothing more is written). Throws
    // std::bad_alloc.
    bool write(const QByteArray& body);

private:
    std::mutex m_lock;
    ByteSink m_sink;
    bool m_failed = false;
};

}  // namespace oskaval::tool::lsp
