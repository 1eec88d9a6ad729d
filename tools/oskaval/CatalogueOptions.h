// CatalogueOptions.h - points the catalogue at an update folder.
//
// The catalogue reads one configuration value, "Directories/VarPath", and
// looks in "<VarPath>/updateinfo/". These functions put --var-path or the
// file of --config into the suite's configuration, and tell the commands
// where the catalogue will look, so that they can say so when it finds
// nothing there.
//
// Threads: they change and read the suite's process-wide configuration; call
// them from the thread that runs the command.
#pragma once

#include "CommandLine.h"

#include <optional>
#include <string>

namespace oskaval::tool {

// Sets "Directories/VarPath" from --var-path, or loads the --config file.
// Returns an empty string on success (and when neither option is given);
// returns the usage error "oskaval: ..." when the file cannot be read.
std::string applyCatalogueOptions(const Invocation& invocation);

// Returns the folder the catalogue looks in, "<VarPath>/updateinfo/", or
// nothing when "Directories/VarPath" is not set.
std::optional<std::string> configuredUpdateFolder();

// Returns the message for a missing "Directories/VarPath", saying how to give one.
std::string noUpdateFolderMessage();

// Returns a note for standard error when `folder` is not an existing folder;
// an empty string when it is.
std::string missingUpdateFolderNote(const std::string& folder);

}  // namespace oskaval::tool
