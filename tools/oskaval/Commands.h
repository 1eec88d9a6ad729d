// Commands.h - the commands of oskaval, and where they point the catalogue.
//
// runOskaval() parses the arguments (CommandLine.h) and runs the one
// command they name. Each command writes its results as it makes them
// (Printing.h) and returns the exit status. list, show and check walk the
// catalogue once with its engine (catalogue/CatalogueWalk.h), which judges
// each document with the catalogue's own loading function and says what it
// passes over and why: the lookup's winner, every reason and every failure
// of the walk come from there, none is worked out again here. Whatever the
// suite logs goes to standard error as the tool's note, through the same
// checked writes as everything else.
//
// The catalogue reads one configuration value, "Directories/VarPath", and
// looks in "<VarPath>/updateinfo/". A command that uses the catalogue puts
// --var-path or the file of --config into the suite's configuration first.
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
