// UuidText.h - the UUID text form that show and new take.
//
// One rule for the command line (show's and new's UUID) and for check's
// not-a-uuid warning, in oskaval_check so that the C interface's verdicts
// warn by it too.
//
// Threads: pure functions; any thread.
#pragma once

#include <QString>

#include <string>

namespace oskaval::tool {

// Returns true for the 36-character 8-4-4-4-12 form in hexadecimal digits,
// either case: the form the catalogue's file names begin with, which show
// and new take and check's not-a-uuid warning asks of an ApplicationId.
// Throws nothing.
bool isUuidText(const QString& s);
// The same for narrow text, as a record holds it.
bool isUuidText(const std::string& s);

}  // namespace oskaval::tool
