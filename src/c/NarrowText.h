// NarrowText.h - the C interface's UTF-8 and the catalogue's narrow text.
//
// The catalogue names files in narrow text, the system's file-name encoding
// as QtCore gives it (QFile::encodeName: UTF-8 on Linux, the process's ANSI
// code page on Windows); a C host speaks UTF-8. These two conversions are
// the only places where the two meet.
//
// Threads: pure functions; any thread.
#pragma once

#include <string>

namespace oskaval_c {

// Stores `utf8` in the file-name encoding in `narrow` and returns true.
// Returns false, leaving `narrow` as it was, when `utf8` is not valid UTF-8
// or holds a character that the encoding cannot spell: the catalogue would
// look for another folder than the one meant. Throws std::bad_alloc.
bool narrowFromUtf8(const char* utf8, std::string& narrow);

// Returns `narrow` (a catalogue's error line, whose file paths are in the
// file-name encoding) as UTF-8. Throws std::bad_alloc.
std::string utf8FromNarrow(const std::string& narrow);

}  // namespace oskaval_c
