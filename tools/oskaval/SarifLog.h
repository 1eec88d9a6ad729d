// SarifLog.h - check's findings as one SARIF 2.1.0 log.
//
// One run of the tool "oskaval": its driver carries the tool's version (and
// in SemVer's form, the build number as build metadata) and a rule for
// every code of the code table (Codes.h), in the table's order, with the
// code's name, its entry as its description, the manual's section for it as
// its helpUri and, as its default level, "warning" for a warning's code and
// "error" for the rest. The run's invocation says whether it did all it was
// asked, with a notification for each failure that kept it from that. Each finding is
// a result with its ruleId and ruleIndex, its level, its message and one
// physical location: the file's URI, relative to the working folder (the
// base "%SRCROOT%", whose absolute URI the run gives) where the file lies
// below it, absolute otherwise, and, where the place is known, a region
// with startLine and startColumn in UTF-16 code units (the run's
// columnKind). Standard input without a name (--stdin-filename) has no
// URI; its location carries the description "standard input".
//
// The log is written as it is made: begin(), then result() for each
// finding, then end(), so that a long check needs no memory for its
// results.
//
// Threads: one thread per object.
#pragma once

#include "Findings.h"

#include <QString>

#include <cstddef>
#include <string>
#include <vector>

namespace oskaval::tool {

class SarifLog {
public:
    // A log of the tool at version `toolVersion`, the files named relative
    // to `workingFolder` (absolute). Throws std::bad_alloc.
    SarifLog(const std::string& toolVersion, const QString& workingFolder);

    // Returns the log's text up to its first result.
    const std::string& begin() const { return m_begin; }
    // Returns the text of the result for `finding`, after a separator when
    // it is not the first. Throws std::bad_alloc.
    std::string result(const Finding& finding);
    // Returns the log's text after its last result, ending with a line end:
    // the run's invocation, which exited with `exitCode` and was successful
    // when nothing in `failures` kept it from doing what it was asked (each
    // a tool execution notification). Throws std::bad_alloc.
    std::string end(int exitCode, const std::vector<RunFailure>& failures) const;

private:
    QString m_workingFolder;
    std::string m_begin;
    std::size_t m_results = 0;
};

}  // namespace oskaval::tool
