// Commands.h - the commands of oskaval, and where they point the catalogue.
//
// Each command writes its results as it makes them (Output.h) and returns
// the exit status. list and show ask the catalogue through its public entry
// points, as any host does; check (Check.h) asks it about copies of files.
// The library's own error lines go to standard error through the same
// checked writes as everything else.
//
// The catalogue reads one configuration value, "Directories/VarPath", and
// looks in "<VarPath>/updateinfo/". applyCatalogueOptions() puts --var-path
// or the file of --config into the suite's configuration; updateFolderOf()
// says where the catalogue will look, or why it cannot.
//
// Threads: one thread; the commands use the process-wide catalogue,
// configuration and logger.
#pragma once

#include "CommandLine.h"

#include <QString>

#include <optional>
#include <string>
#include <vector>

namespace oskaval::tool {

// Exit statuses besides 0 and check's result codes 2 and 3.
constexpr int kExitNotFound = 1;          // show: no offering
constexpr int kExitNoUpdateFolder = 4;    // none configured, or the configured one is no folder or unreadable
constexpr int kExitUsage = 64;            // the arguments make no sense
constexpr int kExitInternal = 70;         // an unexpected failure ended the command
constexpr int kExitOutput = 74;           // standard output or standard error could not be written

// Sets "Directories/VarPath" from --var-path, or loads the --config file.
// Returns an empty string on success (and when neither option is given);
// returns the usage error "oskaval: ..." when the file cannot be read.
std::string applyCatalogueOptions(const Invocation& invocation);

// The update folder that the configuration names, or why there is none.
struct UpdateFolder {
    std::optional<std::string> path;  // "<VarPath>/updateinfo/", as the catalogue composes it
    std::string error;                // otherwise: "oskaval: ..." without a line end
};

// Returns the folder the catalogue looks in, when it is configured and is an
// existing folder that this process may read; otherwise the message that
// says what is wrong (on Windows, a folder that cannot be read is not told
// from an empty one).
UpdateFolder updateFolderOf();

// Returns the files that the catalogue's walk lists below `updateFolder`,
// in walk order.
std::vector<QString> catalogueFiles(const std::string& updateFolder);

// Returns what the catalogue takes as the identifier in a listed file's
// name: the first 36 bytes after the last separator.
std::string fileNameIdentifier(const QString& file);

// Returns the command a user types to check the whole catalogue that
// `invocation` pointed at ("oskaval check --var-path DIR"), shell-quoted.
std::string checkCommandFor(const Invocation& invocation);

// The commands. Each returns its exit status; throws OutputError when a
// write fails, and passes on what the catalogue or the suite throw.
int runList(const Invocation& invocation);
int runShow(const Invocation& invocation);
int runNew(const Invocation& invocation);

}  // namespace oskaval::tool
