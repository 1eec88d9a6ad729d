// Commands.h - the commands of oskaval, and their one dispatch.
//
// runOskaval() parses the arguments (CommandLine.h) and runs the one
// command they name: list and show (QueryCommands.h), check
// (CheckCommand.h), fix (Fix.h), new, explain and lsp. Each command writes
// its results as it makes them (Printing.h) and returns the exit status.
// list, show, check and fix walk the catalogue with its engine
// (catalogue/CatalogueWalk.h), which judges each document with the
// catalogue's own loading function and says what it passes over and why:
// the lookup's winner, every reason and every failure of the walk come from
// there, none is worked out again here; where a command points the
// catalogue is PointedCatalogue.h's. Whatever the suite logs goes to
// standard error as the tool's note, through the same checked writes as
// everything else.
//
// Threads: one thread; the commands use the process-wide catalogue,
// configuration and logger.
#pragma once

#include "ExitStatus.h"

#include <QStringList>

namespace oskaval::tool {

// Runs the command that `arguments` (argv, program name first) ask for, with
// the library's error lines going to standard error through the tool's
// checked writes. Returns the exit status; usage errors give kExitUsage and
// one "oskaval: " line. Throws OutputError when a write fails, and passes on
// what the catalogue or the suite throw.
int runOskaval(const QStringList& arguments);

}  // namespace oskaval::tool
