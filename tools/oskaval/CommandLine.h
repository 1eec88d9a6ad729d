// CommandLine.h - what the user asked oskaval to do.
//
// parseCommandLine() turns the program's arguments into an Invocation: the
// command, its positional arguments and the options, which may stand before
// or after the positional arguments ("--" ends the options). Everything that
// makes the request unusable is found here, before any work starts, and
// reported as one message that begins "oskaval: ". The parser knows each
// command's arguments, not what the commands do (Commands.h runs them).
//
// Threads: pure functions; any thread.
#pragma once

#include "catalogue/Faults.h"
#include "catalogue/UuidText.h"

#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace oskaval::tool {

// Warnings to leave out for the files whose absolute, clean path a pattern
// matches (a project file's [path:GLOB] sections, ProjectFile.h).
struct PathIgnore {
    QRegularExpression pattern;
    std::set<FaultCode> ignored;  // warning codes
};

struct Invocation {
    enum class Command { List, Show, Check, Fix, New, Explain, Lsp, Help, Version, Licenses };
    Command command = Command::Help;
    QStringList arguments;           // the positional arguments after the command
    std::optional<QString> varPath;  // --var-path DIR
    std::optional<QString> config;   // --config FILE
    // --format FORMAT (--json is --format json): gcc, github, sarif and
    // gitlab write check's findings for compilers' readers, GitHub Actions,
    // code scanning tools and GitLab's Code Quality.
    enum class Format { Text, Json, Gcc, Github, Sarif, Gitlab };
    Format format = Format::Text;
    // --output FORMAT=FILE (check, repeatable): a report of its own in FILE.
    std::vector<std::pair<Format, QString>> outputs;
    std::optional<QString> stdinFilename;  // --stdin-filename PATH (check -): standard input judged as PATH
    bool noConfig = false;                 // --no-config (check, fix): no project file
    // From the project file (ProjectFile.h): warnings that fail the check as
    // errors do, and warnings left out for some files only.
    std::set<FaultCode> errors;
    std::vector<PathIgnore> pathIgnores;
    std::set<FaultCode> ignored;  // --ignore CODE[,CODE...] (check, fix): warnings left out (fix: unrepaired)
    bool quiet = false;           // --quiet (check)
    bool strict = false;          // --strict (check): a warning fails the check
    bool diff = false;            // --diff (fix): print the repairs as a patch, write nothing
};

struct ParsedCommandLine {
    std::optional<Invocation> invocation;  // set when the arguments make sense
    std::string error;                     // otherwise: "oskaval: ..." without a line end
};

// Parses `arguments` (the program name first, as argv has it). Returns the
// invocation, or the usage error: an unknown command or option, a missing or
// extra argument, an option given twice or to a command that takes none,
// --var-path with --config, a malformed UUID or VERSION, a CODE that
// explain does not know, a FORMAT that is not one of the six (or that the
// command does not write), a CODE given to --ignore that is unknown or
// not a warning's, an --output that is not FORMAT=FILE or names a FILE
// twice, or --stdin-filename without one "-" to judge.
ParsedCommandLine parseCommandLine(const QStringList& arguments);

// Returns the --help text, ending with a line end.
std::string usageText();

}  // namespace oskaval::tool
