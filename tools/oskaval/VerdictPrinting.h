// VerdictPrinting.h - what check says about one document, as text or JSON.
//
// A verdict (catalogue/Verdict.h) is printed as "FILE[:LINE:COLUMN]:
// RESULT: message [code]" in the form compilers use, with the file's line
// and a caret under the column, each further fault on a line of its own and
// "FILE[:LINE:COLUMN]: warning: message [code]" lines; or as a JSON object
// with the members that apply (a fault and a warning as objects {"code",
// "message"}, with "line" and "column" where they have a place). Text from
// outside is rendered through escapedText() and jsonText() (Escaping.h).
//
// Threads: pure functions; any thread.
#pragma once

#include "catalogue/Verdict.h"

#include <Oskaval.h>

#include <QJsonObject>

#include <string>
#include <vector>

namespace oskaval::tool {

// Returns the result code's name: "SUCCESS", "INVALID_CONTENT", "LOAD_FAILED"...
// (the catalogue's names, catalogue/ResultName.h).
const char* resultName(Oskaval::Error result);

// Returns the text of one verdict, every line prefixed with `indent`.
std::string verdictText(const DocumentVerdict& verdict, const std::string& indent = std::string());

// Returns the JSON object of one verdict, indented as an element of an
// array, without a line end.
std::string verdictJson(const DocumentVerdict& verdict);

// Returns a warning as check's text shows it, on a line of its own after
// `shownFile` (already escaped).
std::string warningText(const std::string& shownFile, const Warning& warning);

// Returns a warning as check's JSON shows it: {"code", "message"}, with
// "line" and "column" where it has a place.
QJsonObject warningObject(const Warning& warning);

// Returns the JSON object that show prints when no offering is found:
// {"applicationId", "result": "NOT_FOUND", "documents": the verdicts on the
// documents named for it}, ending with a line end.
std::string notFoundJson(const std::string& applicationId, const std::vector<DocumentVerdict>& candidates);

}  // namespace oskaval::tool
