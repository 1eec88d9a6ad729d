// ConfigurationFile.h - the text of a configuration file, read once.
//
// ConfigurationManager::loadFile() parses the text this reads and never opens
// the path a second time: a FIFO or a pipe (a shell's `<(...)`, /dev/stdin at
// the end of a pipeline) gives its text to one reader only, and a file could
// be replaced between two opens. What the path names is opened without
// blocking and checked before a byte is read; nothing is read past a bound.
//
// Ownership: the result is a value that belongs to the caller; no file stays
// open after a call. Threads: any number of threads may read at once.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <string>

namespace suite_configuration {

// The most a configuration file may hold, in bytes (1 MiB). A suite's
// configuration is a few lines; anything near this is no configuration.
constexpr std::int64_t kLargestConfigurationFile = std::int64_t(1) << 20;

struct ConfigurationText {
    bool read = false;
    QByteArray text;     // read: every byte the file held
    std::string reason;  // otherwise: why not, in words for a person
    // Otherwise: the system failed the read (an I/O error, no descriptor or
    // memory left), not the file; the same file may be read another time.
    bool systemFailure = false;
};

// Reads the whole text of the file at `fileName`. A regular file is read as
// it is; a FIFO or a pipe is read once to its end, waiting while a program
// holds it open for writing (as any reader of a pipe does) but never for a
// writer to come: one that yields nothing fails ("nothing was written to
// it"). A folder, a device or anything else fails without a byte read, and
// so does a file that holds, or yields, more than kLargestConfigurationFile
// bytes. `shownPath` is the same path in the system's file-name encoding;
// on POSIX systems the file is opened by it, so that a name whose bytes
// QtCore cannot decode is read too. Returns the text with `read` set, or
// the reason ("cannot read PATH: ...", PATH being `shownPath`). Throws
// std::bad_alloc.
ConfigurationText readConfigurationText(const QString& fileName, const std::string& shownPath);

}  // namespace suite_configuration
