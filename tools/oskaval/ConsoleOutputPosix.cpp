// Console output on POSIX systems: a terminal takes the UTF-8 bytes as any
// stream does.
#include "ConsoleOutput.h"

namespace oskaval::tool {

bool writtenToConsole(std::FILE*, const std::string&) { return false; }

}  // namespace oskaval::tool
