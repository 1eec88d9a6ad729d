// WarningRules.h - which warnings check leaves out and which it counts as
// errors: --ignore and the project file's [check] ignore, [check] error,
// and [path:GLOB] ignore for the files a glob matches. The one home of
// those rules: check's report and the language server apply them alike,
// and fix leaves unrepaired what check is told not to mention.
//
// Threads: a value; its const members may run on any thread.
#pragma once

#include "CommandLine.h"
#include "catalogue/Verdict.h"

#include <QString>

#include <cstddef>
#include <set>
#include <string>
#include <vector>

namespace oskaval::tool {

struct WarningRules {
    std::set<FaultCode> ignored;          // left out for every file
    std::set<FaultCode> errors;           // counted as errors
    std::vector<PathIgnore> pathIgnores;  // left out for the files a pattern matches

    // Returns true when a warning of `code`, said of the file `file` (as
    // named, from the working folder), is left out. Throws std::bad_alloc.
    bool ignores(const QString& file, FaultCode code) const;
    bool ignores(const QString& file, const Warning& warning) const { return ignores(file, warning.code); }
    // Returns true when `warning` counts as an error.
    bool promotes(const Warning& warning) const { return errors.count(warning.code) != 0; }

    // Removes from `verdict` the warnings left out and marks those that
    // count as errors (Warning::error). Returns how many of each. Throws
    // std::bad_alloc.
    struct Applied {
        std::size_t ignored = 0;
        std::size_t promoted = 0;
    };
    Applied applyTo(DocumentVerdict& verdict) const;
};

}  // namespace oskaval::tool
