// Escaping.h - text from outside, made safe for a terminal and a shell.
//
// File names, identifiers, explanations and the library's and the system's
// messages come from outside and could hold control characters that move a
// terminal's cursor, reorder what it shows or begin a line of their own.
// Every such text that oskaval writes as text goes through escapedText(), or
// escapedSystemText() where it is in the system's own encoding, and every
// such text in JSON goes through jsonText(), so that two names that differ
// never look alike in either form: in text the escape character is escaped
// too, and in JSON a byte that does not decode has one form wherever the
// name appears. Text output is UTF-8 (Printing.h writes it). shellQuoted()
// writes an argument so that a user can paste it into a command.
//
// Threads: pure functions; any thread.
#pragma once

#include <QString>

#include <string>

namespace oskaval::tool {

// Returns `text` with the backslash written \\ (on POSIX systems, where a
// name may hold it; on Windows it separates folders) and control characters
// escaped: C0 and DEL as the suite's logger writes them (\n, \r, \t, \xNN),
// and the bytes of C1 controls (U+0080 to U+009F), of bidirectional
// controls (U+061C, U+200E, U+200F, U+202A to U+202E, U+2066 to U+2069), of
// the invisible byte-order mark (U+FEFF) and of malformed UTF-8 as \xNN each.
// Throws std::bad_alloc.
std::string escapedText(const std::string& text);
// Appends escapedText() of `text` to `out`. Throws std::bad_alloc.
void appendEscapedText(std::string& out, const std::string& text);

// Returns `text` (bytes: a name in the file-name encoding, or a message that
// quotes one) as the string that JSON output carries: the name as the tool
// holds a FILE argument of those bytes (FileNames.h), so each byte that does
// not decode is the lone surrogate U+DC80 + (byte - 0x80), which Qt's JSON
// writer gives as \udcNN. A name shown as "file" and the same name quoted in
// a message are then the same string. On Windows `text` is UTF-8, as the
// tool's messages are. Throws std::bad_alloc.
QString jsonText(const std::string& text);

// Returns jsonText() of `text` in the system's narrow encoding (a name as
// the system spells it): on Windows the ANSI code page's text, decoded;
// elsewhere the bytes as jsonText() takes them. Throws std::bad_alloc.
QString jsonSystemText(const std::string& text);
// Returns escapedText() of `text` in the system's narrow encoding: a file
// name as the system spells it, the catalogue's lines, the system's own
// messages. On Windows that is the ANSI code page, which is taken to UTF-8
// first (a character the code page cannot hold is already '?' there);
// elsewhere the bytes are the name and are escaped as they are.
// Throws std::bad_alloc.
std::string escapedSystemText(const std::string& text);
// Appends escapedSystemText() of the bytes that name the file `name` as the
// tool holds it (systemFileName(), FileNames.h) to `out`. Throws
// std::bad_alloc.
void appendEscapedFileName(std::string& out, const QString& name);

// Returns `argument` as the system's shell reads it back: unchanged when it
// holds only safe characters, otherwise in single quotes (POSIX shells) or
// double quotes (cmd.exe on Windows). Throws std::bad_alloc.
std::string shellQuoted(const std::string& argument);

// For shellQuoted(): returns `argument` quoted as the system's shell reads
// it back (EscapingPosix.cpp, EscapingWindows.cpp). Throws std::bad_alloc.
std::string quotedArgument(const std::string& argument);

}  // namespace oskaval::tool
