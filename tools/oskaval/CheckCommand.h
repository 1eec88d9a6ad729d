// CheckCommand.h - check: the engine's verdict on every document, printed.
//
// check walks the configured catalogue, or each DIR it is given, with the
// engine (catalogue/CatalogueWalk.h) and judges each FILE alone or as a
// document about to join the catalogue; each verdict (catalogue/Verdict.h)
// goes, with the warnings the tool adds (the duplicate ApplicationId,
// BoundIdentifiers.h), to the report (CheckReport.h), which prints it in
// each format asked for and counts it once.
//
// Threads: one thread; the process-wide configuration and logger are used.
#pragma once

#include "CommandLine.h"

namespace oskaval::tool {

// check: every FILE of `invocation` (every document below a DIR), or,
// without FILE, every document of the configured catalogue. Returns the
// highest result (0, 2 INVALID_CONTENT, 3 LOAD_FAILED, a failure of the
// walk counting as LOAD_FAILED), kExitStrictWarning for a warning under
// --strict, kExitNoUpdateFolder when the catalogue cannot be pointed at or
// a DIR cannot be read, or else kExitNoInput when a FILE does not exist or
// cannot be opened. Throws OutputError when a write fails.
int runCheck(const Invocation& invocation);

}  // namespace oskaval::tool
