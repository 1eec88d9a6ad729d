/*
 * Builds each error line in one composer, to which the three functions below it hand their number
 * and message, so the form changes in one place.
 */
#include "ErrorLine.h"

namespace oskaval {

std::string composeErrorLine(const char* file, int number, const std::string& message)
{
    // `file` must be a NUL-terminated text, never null.
    std::string line(file);
    line += '[';
    line += std::to_string(number);
    line += "] -> ";
    line += message;
    return line;
}

std::string updatePathErrorLine()
{
    return composeErrorLine(kManagerSource, kUpdatePathLine, "LIVEUPDATE: Error retrieving UpdatePath");
}

std::string notFoundErrorLine()
{
    return composeErrorLine(kManagerSource, kNotFoundLine,
                            "LIVEUPDATE: The file update file does not exist or it is corrupted");
}

std::string cannotOpenErrorLine(const std::string& narrowPath)
{
    // The path goes in unquoted: "a.xml" gives "Oskaval.cpp[213] -> LIVEUPDATE: The file a.xml
    // can't be open".
    return composeErrorLine(kManagerSource, kCannotOpenLine, "LIVEUPDATE: The file " + narrowPath + " can't be open");
}

}  // namespace oskaval
