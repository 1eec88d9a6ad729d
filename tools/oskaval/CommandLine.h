// CommandLine.h - what the user asked oskaval to do.
//
// parseCommandLine() turns the program's arguments into an Invocation: the
// command, its positional arguments and the options, which may stand before
// or after the positional arguments ("--" ends the options). Everything that
// makes the request unusable is found here, before any work starts, and
// reported as one message that begins "oskaval: ". runOskaval() then runs
// the command.
//
// Threads: parseCommandLine() and usageText() are pure functions for any
// thread; runOskaval() runs on the one thread that uses the catalogue.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <string>

namespace oskaval::tool {

struct Invocation {
    enum class Command { List, Show, Check, New, Help, Version };
    Command command = Command::Help;
    QStringList arguments;          // the positional arguments after the command
    std::optional<QString> varPath; // --var-path DIR
    std::optional<QString> config;  // --config FILE
    bool json = false;              // --json
    bool quiet = false;             // --quiet (check)
};

struct ParsedCommandLine {
    std::optional<Invocation> invocation;  // set when the arguments make sense
    std::string error;                     // otherwise: "oskaval: ..." without a line end
};

// Parses `arguments` (the program name first, as argv has it). Returns the
// invocation, or the usage error: an unknown command or option, a missing or
// extra argument, an option given twice or to a command that takes none,
// --var-path with --config, a malformed UUID or VERSION, or an update-folder
// option given to check with FILE arguments.
ParsedCommandLine parseCommandLine(const QStringList& arguments);

// Returns the --help text, ending with a line end.
std::string usageText();

// Runs the command that `arguments` (argv, program name first) ask for, with
// the library's error lines going to standard error through the tool's
// checked writes. Returns the exit status; usage errors give kExitUsage and
// one "oskaval: " line. Throws OutputError when a write fails, and passes on
// what the catalogue or the suite throw.
int runOskaval(const QStringList& arguments);

}  // namespace oskaval::tool
