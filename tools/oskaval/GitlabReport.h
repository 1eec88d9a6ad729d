// GitlabReport.h - check's findings as a GitLab Code Quality report.
//
// One JSON array, an object per finding: "description" (the message),
// "check_name" (the code), "fingerprint", "severity" ("critical" for a
// failure of the walk, "major" for a document not taken, "minor" for a
// warning) and "location" with "path" (relative to the working folder where
// the file lies below it, as artifactPath() names it) and "lines.begin"
// (the line of the place, 1 where the finding has none).
//
// A fingerprint is what GitLab tells one finding from another by, between
// the reports of two pipelines: the MD5 of the path, the code and the
// message, so that it is the same on every run and machine for the same
// finding, and never made of a time or an address. Two findings of one
// report that agree in all three get the count of those before them in the
// digest too, so that no two fingerprints of a report are equal.
//
// The report is written as it is made: begin(), issue() for each finding,
// end().
//
// Threads: one thread per object.
#pragma once

#include "Findings.h"

#include <QString>

#include <cstddef>
#include <map>
#include <string>

namespace oskaval::tool {

class GitlabReport {
public:
    // A report that names files relative to `workingFolder` (absolute).
    explicit GitlabReport(const QString& workingFolder) : m_workingFolder(workingFolder) {}

    // Returns the report's text up to its first issue.
    static std::string begin() { return "["; }
    // Returns the text of the issue for `finding`, after a separator.
    // Throws std::bad_alloc.
    std::string issue(const Finding& finding);
    // Returns the report's text after its last issue, ending with a line end.
    static std::string end() { return "\n]\n"; }

    // From now on makes fingerprints of messages without the texts of
    // `size` bytes that begin with `prefix` (markers of answers that a
    // held report fills in later, HeldOutput.h).
    void leaveOut(const std::string& prefix, std::size_t size)
    {
        m_markerPrefix = prefix;
        m_markerSize = size;
    }

    // Returns the fingerprint of a finding about `path` (as the report
    // names it) with `code` and `message`, the `repeat`-th of the report
    // with these three (0 for the first). Throws std::bad_alloc.
    static std::string fingerprint(const std::string& path, const std::string& code, const std::string& message,
                                   std::size_t repeat);

private:
    QString m_workingFolder;
    std::string m_markerPrefix;
    std::size_t m_markerSize = 0;
    std::map<std::string, std::size_t> m_seen;  // path, code and message: how many so far
    std::size_t m_issues = 0;
};

}  // namespace oskaval::tool
