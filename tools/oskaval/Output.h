// Output.h - oskaval's writes to standard output and standard error.
//
// Output is UTF-8: on Windows a console gets it through its wide output
// (ConsoleOutput.h), so that it shows every character whatever the
// console's code page, and a file or a pipe gets the UTF-8 bytes. Writes go
// out at once, so that a long check shows its progress, and a write that
// fails is an error: writeOut() and writeErr() throw OutputError, which
// main() turns into a message and exit status 74 (or, for a reader that went
// away, the quiet end that a broken pipe gives). The suite's log lines come
// out the same way, as the tool's notes.
//
// Threads: one thread writes.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>

namespace oskaval::tool {

// A write to standard output or standard error failed.
class OutputError : public std::runtime_error {
public:
    OutputError(const std::string& what, bool toStandardOutput, int error)
        : std::runtime_error(what), m_toStandardOutput(toStandardOutput), m_error(error)
    {}
    // True when standard output failed, false for standard error.
    bool toStandardOutput() const { return m_toStandardOutput; }
    // The errno value of the failed write (EPIPE: the reader went away).
    int error() const { return m_error; }

private:
    bool m_toStandardOutput;
    int m_error;
};

// Write `text` to standard output or standard error and flush it; throw
// OutputError when the write or the flush fails.
void writeOut(const std::string& text);
void writeErr(const std::string& text);

// Returns the logger sink for the suite's log: every line is written
// through writeErr() as the tool's note, "oskaval: note: " and the line
// escaped (libraryNote()); nothing is read out of it. A failed write then
// throws OutputError out of the call that logged.
std::function<void(const std::string&)> libraryLineSink();

// Returns the note for one line of the library's log, as the sink writes it.
std::string libraryNote(const std::string& line);

}  // namespace oskaval::tool
