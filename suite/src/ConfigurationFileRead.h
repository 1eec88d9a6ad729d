// ConfigurationFileRead.h - what ConfigurationFile.cpp and its POSIX and
// Windows halves share: the failed results, the bound of a read, and each
// system's opening and reading of the file.
//
// Private to suite/src/ConfigurationFile*.cpp. Ownership: every result is
// a value of the caller's. Threads: any number at once.
#pragma once

#include "ConfigurationFile.h"

#include <BoundedRead.h>

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <string>

namespace suite_configuration {
namespace configuration_read {

// Returns the result of a file that cannot be read for `why`; of one the
// system failed to read (failedBySystem(): systemFailure set); and the
// words for a file that holds too much. Throw std::bad_alloc.
ConfigurationText failed(const std::string& shownPath, const std::string& why);
ConfigurationText failedBySystem(const std::string& shownPath, const std::string& why);
std::string tooLarge();

// Returns the bound of a read of a file that says it holds `expected` bytes
// (-1: it says nothing).
bounded_read::Bound boundOf(std::int64_t expected);

// Opens the file at `fileName` (`shownPath` in the file-name encoding), as
// the system allows without blocking, and reads it to its end into `text`,
// with the bounded read's outcome in `outcome`. Returns nothing when the
// read ran (a FAILED read, or an empty pipe, excepted), else the failed
// result. Throws std::bad_alloc.
std::optional<ConfigurationText> readFileText(const QString& fileName, const std::string& shownPath, QByteArray& text,
                                              bounded_read::Outcome& outcome);

}  // namespace configuration_read
}  // namespace suite_configuration
