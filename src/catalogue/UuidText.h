// UuidText.h - the one test of a UUID's text form, for the command line
// (show and new take a UUID) and for the not-a-uuid warning of check, and
// how a message quotes an identifier that fails it.
//
// Threads: any thread; the functions have no state.
#pragma once

#include <QString>

#include <string>

namespace oskaval {

// Returns true for the 36-character 8-4-4-4-12 form in hexadecimal digits,
// either case: the form the catalogue's file names begin with, which show
// and new take and check's not-a-uuid warning asks of an ApplicationId.
// Throws nothing.
bool isUuidText(const QString& s);
// The same for narrow text, as a record holds it.
bool isUuidText(const std::string& s);

// Returns an ApplicationId as a message quotes it: a UUID as it is; any
// other text (the shape admits much more) in double quotes, with the quote,
// the backslash and the colon written \", \\ and \x3A, so that no part of it
// reads as a place ("x:1:1: error:") or ends the quotes. Throws
// std::bad_alloc.
std::string quotedIdentifier(const std::string& id);

}  // namespace oskaval
