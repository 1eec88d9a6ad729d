// Findings.h - check's findings in the forms that CI pipelines and editors read.
//
// A finding is one thing check says that a reader acts on: a document not
// taken (an error), a failure of the walk (an error) or a warning, with its
// file, its place where one is known, its code and its message. The formats
// besides text and JSON are made of findings alone (a document taken
// without a warning gives none):
// - gcc: "FILE:LINE:COLUMN: error: MESSAGE [code]", as compilers write it,
//   at 1:1 where the finding has no place (an editor drops a line without
//   one); the column counts bytes;
// - github: GitHub Actions workflow commands, "::error file=F,line=L,col=C,
//   title=CODE::MESSAGE" and "::warning ...", escaped as those commands
//   define: "%", CR and LF everywhere, and "," and ":" in the properties;
//   the file is its own name in those escapes alone, the message escaped
//   as text is first;
// - sarif: one SARIF 2.1.0 log (SarifLog);
// - gitlab: a GitLab Code Quality report (GitlabReport).
// In github and sarif the file is named relative to the working folder where
// it lies below it (artifactPath()), and columns count UTF-16 code units.
//
// Threads: pure functions and values; a SarifLog belongs to the thread that
// writes it.
#pragma once

#include "catalogue/Verdict.h"

#include <QString>

#include <optional>
#include <string>
#include <vector>

namespace oskaval::tool {

struct Finding {
    enum class Severity { Error, Warning };
    QString file;  // as the tool names it (FileNames.h); "-" for standard input
    Severity severity = Severity::Warning;
    FaultCode code = FaultCode::ShapeMismatch;  // its row of the fault table
    std::string message;
    std::optional<FilePlace> place{};  // where it is known
    std::optional<Repair> repair{};    // a mechanical fault's repair (catalogue/Repair.h)
};

// Something that kept the run from doing all it was asked: a failure of the
// walk, a folder that cannot be read, a FILE that cannot be opened, an update
// folder that cannot be pointed at. SARIF writes it as a tool execution
// notification; the other formats say it where they say everything else.
struct RunFailure {
    std::optional<FaultCode> code;  // its row of the fault table, when one names it
    std::string message;            // what failed, in words
};

// Returns the findings of `verdict`: each fault of a document not taken, in
// document order, then its warnings. Throws std::bad_alloc.
std::vector<Finding> findingsOf(const DocumentVerdict& verdict);

// Returns the gcc line of `finding`, ending with a line end; the file and
// the message escaped as in text (Escaping.h), the place 1:1 when it has
// none. Throws std::bad_alloc.
std::string gccLine(const Finding& finding);

// Returns `text` escaped for a workflow command's message: "%", CR and LF as
// "%25", "%0D" and "%0A". Throws std::bad_alloc.
std::string githubEscapedData(const std::string& text);
// Returns `text` escaped for a workflow command's property value: as the
// message, and "," and ":" as "%2C" and "%3A" too. Throws std::bad_alloc.
std::string githubEscapedProperty(const std::string& text);

// Returns the workflow command of `finding`, ending with a line end.
// Throws std::bad_alloc.
std::string githubCommand(const Finding& finding);

// A file named as github and sarif name it.
struct ArtifactPath {
    std::string path;       // UTF-8 ('/' between folders); empty for standard input
    bool relative = false;  // true: relative to the working folder; false: absolute
};

// Returns `file` relative to the working folder `workingFolder` (absolute)
// when it lies below it, otherwise absolute, cleaned of "." and ".."
// folders. Bytes of a name outside the file-name encoding stay the bytes
// they are. Throws std::bad_alloc.
ArtifactPath artifactPath(const QString& file, const QString& workingFolder);

// Returns `path` as a URI reference: every byte but the unreserved
// characters and "/" percent-encoded, and an absolute path as a file URI
// ("file:///srv/a%20b.xml", "file:///C:/a.xml"). Throws std::bad_alloc.
std::string artifactUri(const ArtifactPath& path);

// Returns the address of the entry of `code` in the manual, oskaval(1), as
// the build says where it is published: what SARIF's rules and an editor's
// diagnostics lead to. Throws std::bad_alloc.
QString manualEntryOf(const char* code);

}  // namespace oskaval::tool
