// Reading standard input whole, as a document's bytes.
#include "StandardInput.h"

#include "DocumentFile.h"
#include "Faults.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>

namespace oskaval {
namespace {

// Standard input is read in pieces of this size.
constexpr std::size_t kInputPiece = 1 << 20;

// Reads standard input into `input`, or says in it why it cannot be a
// document. Throws std::bad_alloc when it cannot be held.
void readStandardInputInto(StandardInput& input)
{
    // Read straight into the one string that holds the document from then
    // on; a file given as standard input is read into room of its size.
    const std::int64_t size = standardInputFileSize();
    if (size > 0 && size <= kLargestDocument)
        input.bytes.reserve(static_cast<std::size_t>(size) + 1);
    else
        input.bytes.reserve(kInputPiece);
    for (;;) {
        // A piece at a time, within the room there is when there is any:
        // only what is read is ever written, and the string grows by
        // doubling, so a pipe's bytes are copied about once in all.
        const std::size_t had = input.bytes.size();
        const std::size_t room = input.bytes.capacity() - had;
        input.bytes.resize(had + (room > 0 ? std::min(room, kInputPiece) : kInputPiece));
        // The C library's reading, not QFile's: on Windows QFile's read of a
        // piped standard input fails at the pipe's end instead of ending.
        const std::size_t got = std::fread(&input.bytes[had], 1, input.bytes.size() - had, stdin);
        input.bytes.resize(had + got);
        if (static_cast<std::int64_t>(input.bytes.size()) > kLargestDocument) {
            input.bytes = std::string();
            input.failure = tooLargeReason();
            input.failureCode = FaultCode::TooLarge;
            return;
        }
        if (got == 0) {
            if (std::ferror(stdin)) {
                input.failure = std::string("reading it failed: ") + std::strerror(errno);
                input.failureCode = FaultCode::ReadFailed;
            }
            return;
        }
    }
}

}  // namespace

StandardInput readStandardInput()
{
    setStandardInputBinary();
    StandardInput input;
    try {
        readStandardInputInto(input);
    } catch (const std::bad_alloc&) {
        // As a document file that cannot be held is refused.
        input.bytes = std::string();
        input.failure = "there is not enough memory to read it whole";
        input.failureCode = FaultCode::OutOfMemory;
    }
    return input;
}

}  // namespace oskaval
