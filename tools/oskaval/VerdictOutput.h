// VerdictOutput.h - check's results as text or as JSON.
//
// Text: one line per file, "FILE: SUCCESS: ApplicationId X, VersionNumber N",
// or "FILE[:LINE:COLUMN]: RESULT: message" in the form compilers use, so that
// editors can jump to the place; where there is a place, the file's line
// follows with a caret under the column. JSON: an array of objects with the
// members that apply among "file", "result", "line", "column", "message",
// "applicationId" and "versionNumber", built with QJsonDocument.
//
// Threads: pure functions; any thread.
#pragma once

#include "DocumentVerdict.h"

#include <string>
#include <vector>

namespace oskaval::tool {

// Returns the result code's name: "SUCCESS", "INVALID_CONTENT", "LOAD_FAILED"...
const char* resultName(Oskaval::Error result);

// Returns the text of the verdicts, each line prefixed with `indent`.
std::string verdictsText(const std::vector<DocumentVerdict>& verdicts, const std::string& indent = std::string());

// Returns the JSON array of the verdicts, ending with a line end.
std::string verdictsJson(const std::vector<DocumentVerdict>& verdicts);

}  // namespace oskaval::tool
