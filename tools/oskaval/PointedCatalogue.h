// PointedCatalogue.h - where a command points the catalogue, and how a
// command names what the catalogue's walk met.
//
// The catalogue reads one configuration value, "Directories/VarPath", and
// looks in "<VarPath>/updateinfo/". A command that uses the catalogue puts
// --var-path or the file of --config into the suite's configuration first
// (pointCatalogue()), and is told the folder or why there is none.
//
// Threads: one thread; the process-wide configuration is written.
#pragma once

#include "CommandLine.h"
#include "catalogue/EntryWalk.h"

#include <optional>
#include <string>

namespace oskaval::tool {

// The update folder that the configuration names, or why there is none.
struct PointedCatalogue {
    std::optional<std::string> path;  // "<VarPath>/updateinfo/", as the catalogue composes it
    std::string error;                // otherwise: "oskaval: ..." without a line end
    int status = 0;                   // otherwise: the exit status
};

// Sets "Directories/VarPath" from --var-path, or loads the --config file,
// then says where the catalogue will look: an existing folder, or the
// message that says what is wrong and the exit status it ends with.
// Throws std::bad_alloc.
PointedCatalogue pointCatalogue(const Invocation& invocation);

// Returns the command a user types to check the whole catalogue that
// `invocation` pointed at ("oskaval check --var-path DIR"), shell-quoted.
// Throws std::bad_alloc.
std::string checkCommandFor(const Invocation& invocation);

// Returns an entry's name as check shows it, in the file-name encoding: as
// the queries' walk spells it (on Windows with "/", as the documents' paths
// are), or the walked bytes where that spelling cannot hold the name.
// Throws std::bad_alloc.
std::string shownNameOf(const WalkEntry& entry);

// Returns what a command that walks the catalogue says of a failure of the
// walk on standard error (list and show have no summary to carry it), one
// line. Throws std::bad_alloc.
std::string walkFailureNote(const WalkEntry& entry);

}  // namespace oskaval::tool
