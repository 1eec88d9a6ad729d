// Reading a configuration file on POSIX systems: opened by the bytes of its
// path, without blocking, and checked before a byte is read.
#include "ConfigurationFileRead.h"

#include <cerrno>
#include <system_error>

namespace suite_configuration {
namespace configuration_read {
namespace {

std::string systemError(int code) { return std::error_code(code, std::generic_category()).message(); }

// Whether an open() that failed with `code` says something of the path (it
// names nothing, or nothing this process may read), not of the system.
bool isPathError(int code)
{
    return code == ENOENT || code == ENOTDIR || code == EACCES || code == EPERM || code == ELOOP ||
           code == ENAMETOOLONG || code == EISDIR || code == ENXIO || code == ENODEV;
}

}  // namespace

std::optional<ConfigurationText> readFileText(const QString& fileName, const std::string& shownPath, QByteArray& text,
                                              bounded_read::Outcome& outcome)
{
    // By the bytes of the path as given: QtCore's name for it has lost any
    // byte that does not decode.
    Q_UNUSED(fileName)
    bounded_read::OpenedFile file(shownPath.c_str());
    if (!file.isOpen())
        return isPathError(file.error()) ? failed(shownPath, systemError(file.error()))
                                         : failedBySystem(shownPath, systemError(file.error()));
    switch (file.kind()) {
    case bounded_read::Kind::REGULAR:
    case bounded_read::Kind::FIFO: break;
    case bounded_read::Kind::FOLDER: return failed(shownPath, "it is a folder");
    case bounded_read::Kind::DEVICE: return failed(shownPath, "it is a device, not a file");
    case bounded_read::Kind::OTHER: return failed(shownPath, "it is neither a regular file nor a FIFO or pipe");
    }
    const bool pipe = file.kind() == bounded_read::Kind::FIFO;
    if (file.size() > kLargestConfigurationFile)
        return failed(shownPath, tooLarge());
    // A program that holds a pipe open for writing and has not written yet
    // is waited for, as any reader of a pipe would.
    outcome = bounded_read::readToEnd(
        [&file, pipe](char* into, std::int64_t room) { return file.readSome(into, room, pipe); },
        boundOf(pipe ? -1 : file.size()), text);
    if (outcome == bounded_read::Outcome::FAILED)
        return failedBySystem(shownPath, "reading it failed: " + systemError(file.error()));
    // A FIFO that no program writes to ends at once: that is no configuration
    // that was read, but one that never came.
    if (outcome == bounded_read::Outcome::END && pipe && text.isEmpty())
        return failed(shownPath, "nothing was written to it (a FIFO or pipe is read once, and only while a "
                                 "program writes to it)");
    return std::nullopt;
}

}  // namespace configuration_read
}  // namespace suite_configuration
