// ReportSink.h - one output format of check, as a printer of its findings.
//
// check says the same things in every format: a verdict per document, a
// warning about a name that has no verdict, a failure of the walk, and at
// the end how the run went. A sink turns each of these into the text of one
// format and returns it; it writes nothing itself, so that one run can feed
// several sinks (standard output and each --output FILE) and each gets
// exactly the bytes that a run of its own format would write. The counting,
// the filtering of --quiet and --ignore, and the writing are CheckReport's
// (CheckReport.h).
//
// Ownership: makeReportSink() returns a sink that belongs to the caller.
// Threads: one thread per sink.
#pragma once

#include "catalogue/Verdict.h"
#include "CommandLine.h"
#include "Findings.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace oskaval::tool {

// How a run ended, for the end of a report.
struct RunOutcome {
    std::string summary;               // the summary line, without a line end
    int exitStatus = 0;                // the status the run exits with
    std::vector<RunFailure> failures;  // empty when the run did all it was asked
};

class ReportSink {
public:
    virtual ~ReportSink() = default;

    // Returns the text that opens the report, written before anything else
    // (and at the end when nothing else came).
    virtual std::string begin() { return std::string(); }
    // Returns the text of `verdict` (its warnings already filtered).
    virtual std::string verdict(const DocumentVerdict& verdict) = 0;
    // Returns the text of a warning about `name` (bytes, in the system's
    // file-name encoding) that has no verdict.
    virtual std::string alone(const std::string& name, const Warning& warning) = 0;
    // Returns the text of a failure of the walk at `name` (bytes).
    virtual std::string walkFailed(const std::string& name, const Warning& failure) = 0;
    // Returns the text that ends the report.
    virtual std::string end(const RunOutcome& outcome) = 0;
    // True when the summary goes to standard error rather than into the
    // report: every format but text, whose report is for a person.
    virtual bool summaryOnStandardError() const { return true; }
    // Returns the whole report of a run that ended before it checked
    // anything (no update folder, say): empty for most formats, a log whose
    // invocation failed for SARIF, an empty report for GitLab.
    virtual std::string failedRun(const RunOutcome& /*outcome*/) { return std::string(); }
    // Returns `text` as the format writes it inside a message: an answer
    // that replaces a held slot's marker (HeldOutput.h) after the walk.
    virtual std::string messagePart(const std::string& text) const = 0;
    // Says that messages may from now on hold markers that begin with
    // `markerPrefix` and are `markerSize` long, to be replaced later: a
    // format that derives anything from a message's text leaves them out.
    virtual void holding(const std::string& /*markerPrefix*/, std::size_t /*markerSize*/) {}
};

// Returns the sink of `format`, naming files relative to `workingFolder`
// (absolute) where the format does. Throws std::bad_alloc.
std::unique_ptr<ReportSink> makeReportSink(Invocation::Format format, const QString& workingFolder);

}  // namespace oskaval::tool
