// StandardInput.h - standard input read whole, as a document's bytes.
//
// At most one byte more than a document may hold is read, so that an endless
// input stops there; the bytes are read as they come (no line-end
// translation), into the one string that holds them from then on. The
// platform's part (the size of a file given as standard input, its binary
// mode) is in StandardInputPosix.cpp and StandardInputWindows.cpp.
//
// Threads: standard input is the process's; one caller at a time.
#pragma once

#include "Faults.h"

#include <cstdint>
#include <string>

namespace oskaval {

struct StandardInput {
    std::string bytes;
    std::string failure;                            // why it cannot be a document; empty when read
    FaultCode failureCode = FaultCode::ReadFailed;  // the failure's read fault
};

// Returns standard input's bytes, or why they cannot be a document: larger
// than one may be (too-large), more than the process can hold
// (out-of-memory, as a document file that cannot be held) or a failed read
// (read-failed). Throws std::bad_alloc only when not even the reason can be
// held.
StandardInput readStandardInput();

// Returns the size of standard input when it is a regular file, -1 when it
// is not (a pipe, a terminal) or cannot be asked. Throws nothing.
std::int64_t standardInputFileSize() noexcept;

// Makes standard input give its bytes as they come (Windows: no CR LF
// translation; elsewhere nothing to do). Throws nothing.
void setStandardInputBinary() noexcept;

}  // namespace oskaval
