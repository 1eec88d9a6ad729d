// Reading a configuration file's text once, without blocking on what the
// path names and without reading past a bound.
#include "ConfigurationFile.h"

#include <BoundedRead.h>

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <system_error>

namespace suite_configuration {
namespace {

ConfigurationText failed(const std::string& shownPath, const std::string& why)
{
    ConfigurationText result;
    result.reason = "cannot read " + shownPath + ": " + why;
    return result;
}

std::string tooLarge()
{
    return "it holds more than " + std::to_string(kLargestConfigurationFile) +
           " bytes (1 MiB), the most a configuration file may hold";
}

// Read to the end, but never more than a piece past the bound: a file may
// yield more than its size says (those below /proc say 0), and a pipe says
// nothing. Whole pieces of 16 KiB, because some files below /proc refuse
// reads of odd sizes.
bounded_read::Bound boundOf(std::int64_t expected)
{
    bounded_read::Bound bound;
    bound.expected = expected;
    bound.limit = kLargestConfigurationFile;
    bound.granule = 16384;
    return bound;
}

// A failure of the system, not of the file named.
ConfigurationText failedBySystem(const std::string& shownPath, const std::string& why)
{
    ConfigurationText result = failed(shownPath, why);
    result.systemFailure = true;
    return result;
}

#ifndef Q_OS_WIN
std::string systemError(int code) { return std::error_code(code, std::generic_category()).message(); }

// Whether an open() that failed with `code` says something of the path (it
// names nothing, or nothing this process may read), not of the system.
bool isPathError(int code)
{
    return code == ENOENT || code == ENOTDIR || code == EACCES || code == EPERM || code == ELOOP ||
           code == ENAMETOOLONG || code == EISDIR || code == ENXIO || code == ENODEV;
}
#endif

}  // namespace

ConfigurationText readConfigurationText(const QString& fileName, const std::string& shownPath)
{
    ConfigurationText result;
#ifdef Q_OS_WIN
    // Nothing a path names blocks an open on Windows; what was opened is
    // checked before it is read.
    if (QFileInfo(fileName).isDir())
        return failed(shownPath, "it is a folder");
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return failed(shownPath, file.errorString().toStdString());
    if (file.isSequential())
        return failed(shownPath, "it is not a regular file");
    const qint64 size = file.size();
    if (size > kLargestConfigurationFile)
        return failed(shownPath, tooLarge());
    const bounded_read::Outcome outcome = bounded_read::readToEnd(
        [&file](char* into, std::int64_t room) { return file.read(into, room); }, boundOf(size), result.text);
    if (outcome == bounded_read::Outcome::FAILED)
        return failedBySystem(shownPath, "reading it failed: " + file.errorString().toStdString());
#else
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
    const bounded_read::Outcome outcome = bounded_read::readToEnd(
        [&file, pipe](char* into, std::int64_t room) { return file.readSome(into, room, pipe); },
        boundOf(pipe ? -1 : file.size()), result.text);
    if (outcome == bounded_read::Outcome::FAILED)
        return failedBySystem(shownPath, "reading it failed: " + systemError(file.error()));
    // A FIFO that no program writes to ends at once: that is no configuration
    // that was read, but one that never came.
    if (outcome == bounded_read::Outcome::END && pipe && result.text.isEmpty())
        return failed(shownPath, "nothing was written to it (a FIFO or pipe is read once, and only while a "
                                 "program writes to it)");
#endif
    if (outcome == bounded_read::Outcome::OVER_LIMIT)
        return failed(shownPath, tooLarge());
    if (outcome == bounded_read::Outcome::NO_MEMORY)
        throw std::bad_alloc();
    result.read = true;
    return result;
}

}  // namespace suite_configuration
