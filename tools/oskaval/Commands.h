// Commands.h - the commands of oskaval and what a run of one produces.
//
// Each command computes its whole result before anything is written: an
// Outcome holds the exit status and the complete texts for standard output
// and standard error, and main() writes them only at the end, so nothing is
// ever printed half-way. (The library's own error lines are the exception:
// list and show let them go to standard error through the suite's logger as
// they happen.)
//
// Threads: one thread; the commands use the process-wide catalogue,
// configuration and logger.
#pragma once

#include "CommandLine.h"

#include <QStringList>

#include <string>

namespace oskaval::tool {

// Exit statuses besides 0 and check's result codes 2 and 3.
constexpr int kExitNotFound = 1;          // show: no offering
constexpr int kExitNoUpdateFolder = 4;    // list, show: no "Directories/VarPath"
constexpr int kExitUsage = 64;            // the arguments make no sense
constexpr int kExitInternal = 70;         // an exception ended the command

struct Outcome {
    int exitStatus = 0;
    std::string out;  // for standard output
    std::string err;  // for standard error
};

// Runs the command that `arguments` (argv, program name first) ask for.
// Returns its outcome; usage errors give kExitUsage and one "oskaval: " line.
// Throws what the catalogue or the suite throw.
Outcome runOskaval(const QStringList& arguments);

// The commands, given a parsed invocation; list and show also get the update
// folder the catalogue looks in. Each returns its outcome.
Outcome runList(const Invocation& invocation, const std::string& updateFolder);
Outcome runShow(const Invocation& invocation, const std::string& updateFolder);
Outcome runCheck(const Invocation& invocation);

}  // namespace oskaval::tool
