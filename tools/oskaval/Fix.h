// Fix.h - oskaval fix: every mechanical repair of each document, written
// only where the catalogue then takes the document.
//
// The documents are those check would judge: every document below the
// configured update folder (the project file's var-path among the ways to
// configure it), or each FILE, and every document below each DIR, walked
// as the update folder is. A warning that the run ignores for a document
// (--ignore, the project file's ignore and [path:GLOB] sections) is not
// repaired: a misnamed file keeps its name. Each is read once (SafeWrite.h),
// planned (catalogue/FixPlan.h), and then either written in place (a new file renamed
// over the old one, perhaps under a new name) or, with --diff, printed as a
// patch that git apply takes, writing nothing. A document taken as it is,
// is left as it is, so a second run changes nothing.
//
// Exit status: 0 when every document is taken afterwards (with --diff: would
// be); 2 when a document keeps a fault that needs its author (named, with
// its code), or cannot be read or fixed where it lies; 73 when a write fails
// (with the reason; the document is left whole); 66 when a FILE does not
// exist or cannot be opened.
//
// Threads: one thread; it writes standard output and standard error.
#pragma once

#include "CommandLine.h"

#include <optional>
#include <string>

namespace oskaval::tool {

// Fixes what `invocation` names (the project file's settings already under
// it): its FILE and DIR arguments, or, without them, the update folder
// `updateFolder` (as the catalogue composes it).
// Returns the exit status. Throws OutputError when a write to standard
// output or standard error fails, and passes on what the catalogue throws.
int runFix(const Invocation& invocation, const std::optional<std::string>& updateFolder);

}  // namespace oskaval::tool
