// Writing to standard output and standard error, checked.
#include "Output.h"

#include "ConsoleOutput.h"
#include "Escaping.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace oskaval::tool {
namespace {

void writeTo(std::FILE* stream, bool toStandardOutput, const std::string& text)
{
    if (writtenToConsole(stream, text))
        return;
    // Cleared first, so that an older error is not reported for this write; if the failure sets
    // none, EIO stands in.
    errno = 0;
    const bool written = std::fwrite(text.data(), 1, text.size(), stream) == text.size();
    if (written && std::fflush(stream) == 0)
        return;
    // Saved before the calls below, which may change errno. The stream's error flag is then
    // cleared, so that it does not stay set for later writes.
    const int error = errno != 0 ? errno : EIO;
    std::clearerr(stream);
    throw OutputError(std::string("cannot write to ") + (toStandardOutput ? "standard output" : "standard error") +
                          ": " + std::strerror(error),
                      toStandardOutput, error);
}

}  // namespace

void writeOut(const std::string& text) { writeTo(stdout, true, text); }

void writeErr(const std::string& text) { writeTo(stderr, false, text); }

std::string libraryNote(const std::string& line) { return "oskaval: note: " + escapedSystemText(line) + "\n"; }

std::function<void(const std::string&)> libraryLineSink()
{
    // The lambda captures nothing, so it may outlive its maker.
    return [](const std::string& line) { writeErr(libraryNote(line)); };
}

}  // namespace oskaval::tool
