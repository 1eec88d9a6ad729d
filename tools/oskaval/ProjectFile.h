// ProjectFile.h - a project's settings for check, in its file ".oskaval".
//
// A team keeps what every check of its catalogue takes in one file at the
// top of its repository, in the suite's INI dialect (the suite's own reader
// parses it):
//   [check]
//   var-path = .                     ; relative to the file's folder
//   strict = true
//   ignore = not-a-uuid, misnamed-file
//   error = duplicate-application-id ; warnings that fail the check
//   [path:updateinfo/legacy/*]
//   ignore = misnamed-file           ; only for the files the pattern names
// check and fix find the file in the working folder or the nearest folder
// above it (withProjectFile()); what the command line gives wins over it
// (mergeProjectSettings()). fix takes var-path, and leaves unrepaired a
// warning that the file ignores for a document (WarningRules.h): what
// check is told not to mention, fix does not change; strict and error
// speak of check's exit status only.
// A path pattern is a wildcard pattern (QtCore's, of file names) over the
// path relative to the file's folder.
//
// The language server and editors' hosts find and read the file through the
// same two calls, so that an editor judges a buffer as check does.
//
// Threads: pure functions but the reading; any thread.
#pragma once

#include "CommandLine.h"

#include <QRegularExpression>
#include <QString>

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace oskaval::tool {

// The project file's name.
extern const char kProjectFileName[];

struct ProjectSettings {
    QString file;                         // the project file, absolute
    std::optional<QString> varPath;       // [check] var-path, named from the working folder
    bool strict = false;                  // [check] strict
    std::set<FaultCode> ignored;          // [check] ignore
    std::set<FaultCode> errors;           // [check] error
    std::vector<PathIgnore> pathIgnores;  // [path:GLOB] ignore
};

struct ProjectFile {
    std::optional<ProjectSettings> settings;  // set when the file was read and is well-formed
    std::string error;                        // otherwise: "oskaval: FILE: ..." without a line end
};

// Returns the path of the project file in `folder` (absolute) or the
// nearest folder above it that holds one, or nothing.
std::optional<QString> findProjectFile(const QString& folder);

// Reads the project file at `path` (at most 1 MiB, read as the suite reads
// its configuration). Returns its settings, or why it cannot be used, with
// the number of the line at fault: it cannot be read, a line is malformed,
// a key or section is unknown, a value is not one the key takes, a code is
// not a warning's.
// Throws std::bad_alloc.
ProjectFile readProjectFile(const QString& path);

// Returns `invocation` with `settings` under it: the command line's
// --var-path or --config before var-path, --strict or strict, and the codes
// of both --ignore and ignore, the promoted codes and the path patterns.
// Throws std::bad_alloc.
Invocation mergeProjectSettings(const Invocation& invocation, const ProjectSettings& settings);

struct ProjectInvocation {
    std::optional<Invocation> invocation;  // set unless the project file is malformed
    std::string error;                     // otherwise: readProjectFile()'s error
};

// Returns `invocation` with the settings of the project file found from the
// working folder under it; as it is with --no-config or without a file; or
// the error of a file that cannot be used. Throws std::bad_alloc.
ProjectInvocation withProjectFile(const Invocation& invocation);

}  // namespace oskaval::tool
