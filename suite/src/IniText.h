// IniText.h - the suite's INI dialect, parsed from text in memory.
//
// A configuration file is read once (ConfigurationFile.h) and its text parsed
// here, with no file of its own: nothing is written to a temporary folder, so
// a process without a writable one loads its configuration all the same.
//
// The dialect is QSettings' INI format as configuration files use it:
// - "[Section]" starts a section; its keys are "Section/key". "[General]", and
//   the lines before the first section, give keys of their own ("key").
// - "key=value", with spaces and tabs around the key and the value dropped;
//   a "\" inside a key separates its parts as "/" does; "%XX" and "%UXXXX" in
//   a section or key name stand for the character of that code (as QSettings
//   writes a name's special characters).
// - A line whose first character (after blanks) is ";" or "#" is a comment,
//   and so is the rest of a line from a ";" outside quotes.
// - A value may be quoted, wholly or in parts ("a, b"; "x"y gives xy): inside
//   quotes blanks, commas and ";" are kept as they are. In and out of quotes
//   the escapes \\, \", \', \?, \a, \b, \f, \n, \r, \t, \v, \xHH... and \OOO
//   (octal) stand for their character, and "\" before any other character
//   for nothing (so a Windows path is written with "\\" or "/"); a "\" that
//   ends a line joins the next.
// - Lines end in LF, CR LF or CR; a UTF-8 byte-order mark at the start is
//   skipped. Names and values are bytes, taken as they are (UTF-8 in practice).
// - A later value of a key replaces an earlier one.
// - Of QSettings' marked values, "@Invalid()" (the empty text), "@ByteArray(x)"
//   (x) and a leading "@@" (one "@").
// Left out, as no configuration file of the suite uses them: QSettings' other
// typed values ("@Variant(...)", "@Size(...)", ..., kept as their text), and
// its lists: an unquoted comma is part of the value, so "a, b" and a, b give
// the same text (QSettings gave "a,b" for the second).
//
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
// section header without its "]", a line that is neither a section, a
// "key=value" nor a comment, an empty key, a quote left open, "\x" without
// a digit. Throws std::bad_alloc.
IniValues parseIniText(const std::string& text);

}  // namespace suite_configuration
