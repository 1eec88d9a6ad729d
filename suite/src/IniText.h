// IniText.h - the suite's INI dialect, parsed from text in memory.
//
// A configuration file is read once (ConfigurationFile.h) and its text parsed
// here, with no file of its own: nothing is written to a temporary folder, so
// a process without a writable one loads its configuration all the same.
//
// The dialect is QSettings' INI format, read as QSettings reads it:
// - "[Section]" starts a section; its keys are "Section/key". "[General]" (in
//   any case), and the lines before the first section, give keys of their own
//   ("key"); "[%General]" is the section "General". What follows the "]" on
//   its line is passed over.
// - "key=value": the key is what comes before the first "=" outside quotes,
//   trimmed of ASCII white space (\v and \f too); the value skips its
//   leading spaces and tabs and, unless it holds a quote, drops its trailing
//   ones. A "\" inside a name separates its parts as "/" does; "%XX" and
//   "%UXXXX" stand for the character of that code (as QSettings writes a
//   name's special characters); a name is UTF-8, a byte-order mark at its
//   start dropped.
// - A line runs on past a line end inside quotes, and past one that a "\"
//   escapes; any other "\" takes the character after it with it, so an
//   escaped "\\" at a line's end joins nothing. An unquoted ";" ends the line
//   and the rest of it is a comment, which nothing joins; a line whose first
//   character (after blanks) is ";" or "#" is a comment.
// - A value may be quoted, wholly or in parts ("a, b"; "x"y gives xy;
//   "x" y  gives "xy "): inside quotes blanks, ";" and line ends are kept.
//   The escapes \\, \", \', \?, \a, \b, \f, \n, \r, \t, \v, \x with every
//   hexadecimal digit that follows and \ with every octal digit that follows
//   stand for their character (the code's last sixteen bits, as QSettings
//   keeps), "\" before any other character for nothing (one that ends the
//   text keeps the blanks before it).
// - Lines end in LF, CR LF or CR. A UTF-8 byte-order mark at the start is
//   the first line's first character, which a key's decoding drops. A later value of a key replaces an earlier one. A key with an
//   empty part ("/V" after "[]", "a\\b=1"), which QSettings keeps where no
//   lookup finds it, is left out.
// - Of QSettings' marked values, "@Invalid()" (the empty text), "@ByteArray(x)"
//   (x) and a leading "@@" (one "@").
// Where the reader differs from QSettings, on purpose:
// - An unquoted comma is part of the value (QSettings makes a list, "a, b"
//   giving "a" and "b"); QSettings' other typed values ("@Variant(...)",
//   "@Size(...)", ...) are kept as their text. No configuration file of the
//   suite uses them.
// - A "#" comment line (QSettings reports a format error, and reads "#a=b" as
//   the key "#a").
// - Values are bytes, taken as they are: bytes that are no UTF-8 (QSettings
//   replaces them with U+FFFD, and an "@ByteArray()" outside Latin-1 with
//   "?") stay, since a folder's name on POSIX systems is bytes.
// - A text QSettings reads with a format error is refused, with the number of
//   its line; so are three that QSettings reads without one: a quote left
//   open (QSettings takes the rest of the file, every later section with it,
//   into the value), "\x" without a digit (QSettings drops it; it is most
//   likely a Windows path written with single backslashes, C:\xyz, which
//   would name another folder) and an empty key.
// - A file that begins with a byte-order mark and then a section, a comment
//   or a line end: QSettings reads the same values but reports a format
//   error (it takes the mark for a line of its own); the reader skips the
//   mark.
// Threads: a pure function; any thread.
#pragma once

#include <map>
#include <string>

namespace suite_configuration {

struct IniValues {
    bool parsed = false;
    std::map<std::string, std::string> values;  // parsed: every key with its value
    std::string error;                          // otherwise: "line N: what is wrong"
};

// Returns the values of the INI `text`, or why it is not well-formed: a
// section header without its "]" on its line, a line that is neither a
// section, a "key=value" nor a comment, an empty key, a quote left open, "\x"
// without a digit. Throws std::bad_alloc.
IniValues parseIniText(const std::string& text);

}  // namespace suite_configuration
