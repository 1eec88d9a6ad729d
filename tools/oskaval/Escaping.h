// Escaping.h - text from outside, made safe for a terminal and a shell.
//
// File names, identifiers, explanations and the library's and the system's
// messages come from outside and could hold control characters that move a
// terminal's cursor, reorder what it shows or begin a line of their own.
// Every such text that oskaval writes as text goes through escapedText(), or
// escapedSystemText() where it is in the system's own encoding; JSON output
// has its own escaping. Text output is UTF-8 (Printing.h writes it). shellQuoted() writes an argument so that
// a user can paste it into a command.
//
// Threads: pure functions; any thread.
#pragma once

#include <string>

namespace oskaval::tool {

// Returns `text` with control characters escaped: C0 and DEL as the suite's
// logger writes them (\n, \r, \t, \xNN), and the bytes of C1 controls
// (U+0080 to U+009F), of bidirectional controls (U+061C, U+200E, U+200F,
// U+202A to U+202E, U+2066 to U+2069), of the invisible byte-order mark
// (U+FEFF) and of malformed UTF-8 as \xNN each.
// Throws std::bad_alloc.
std::string escapedText(const std::string& text);

// Returns escapedText() of `text` in the system's narrow encoding: a file
// name as the system spells it, the catalogue's lines, the system's own
// messages. On Windows that is the ANSI code page, which is taken to UTF-8
// first (a character the code page cannot hold is already '?' there);
// elsewhere the bytes are the name and are escaped as they are.
// Throws std::bad_alloc.
std::string escapedSystemText(const std::string& text);

// Returns `argument` as the system's shell reads it back: unchanged when it
// holds only safe characters, otherwise in single quotes (POSIX shells) or
// double quotes (cmd.exe on Windows). Throws std::bad_alloc.
std::string shellQuoted(const std::string& argument);

}  // namespace oskaval::tool
