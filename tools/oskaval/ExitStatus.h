// ExitStatus.h - the exit statuses of oskaval.
//
// One table, so that the commands, the check report and main() name the
// same numbers without depending on each other. Besides these, 0 is success
// and check's results 2 (INVALID_CONTENT) and 3 (LOAD_FAILED) are the
// catalogue's own codes. Constants only: any thread may use them.
#pragma once

namespace oskaval::tool {

constexpr int kExitNotFound = 1;        // show: no offering
constexpr int kExitNoUpdateFolder = 4;  // none configured, or the configured one is no folder or unreadable
constexpr int kExitStrictWarning = 5;   // check --strict: every document taken, but a warning given
constexpr int kExitUsage = 64;          // the arguments make no sense
constexpr int kExitNoInput = 66;        // check: a FILE does not exist or cannot be opened
constexpr int kExitCannotWrite = 73;    // fix: a repaired document could not be written
constexpr int kExitInternal = 70;       // an unexpected failure ended the command
constexpr int kExitOutput = 74;         // standard output or standard error could not be written

}  // namespace oskaval::tool
