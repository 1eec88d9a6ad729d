// ConsoleOutput.h - text written to a console as the console shows it.
//
// Threads: any; a stream is written by one thread at a time (Printing.h).
#pragma once

#include <cstdio>
#include <string>

namespace oskaval::tool {

// Writes `text` (UTF-8) to `stream` with the console's wide output when the
// stream is a Windows console, which shows every character whatever its
// code page, and returns true; returns false, having written nothing, when
// it is not one (a file or a pipe takes the UTF-8 bytes), and always on
// POSIX systems, whose terminals take the bytes. Throws OutputError
// (Printing.h) when the console refuses the text.
bool writtenToConsole(std::FILE* stream, const std::string& text);

}  // namespace oskaval::tool
