// Printing.h - everything oskaval writes, and how.
//
// Every text from outside (file names, identifiers, explanations, the
// library's lines) is rendered through escapedText() in text and through
// jsonText() in JSON (Escaping.h).
//
// Output is UTF-8: on Windows a console gets it through its wide output, so
// that it shows every character whatever the console's code page, and a
// file or a pipe gets the UTF-8 bytes, as the JSON output always was.
//
// Writes go out at once, so that a long check shows its progress, and a
// write that fails is an error: writeOut() and writeErr() throw OutputError,
// which main() turns into a message and exit status 74 (or, for a reader
// that went away, the quiet end that a broken pipe gives).
//
// Results: an offering is printed as a row of an aligned table or as a JSON
// object {"applicationId", "versionNumber"}; what check says about one
// document (a DocumentVerdict, Check.h) is printed as "FILE[:LINE:COLUMN]:
// RESULT: message [code]" in the form compilers use (with the file's line
// and a caret under the column, and "FILE[:LINE:COLUMN]: warning: message
// [code]" lines),
// or as a JSON object with the members that apply (a warning as an object
// {"code", "message"}, with "line" and "column" where it has a place). A
// check's report is CheckReport's (CheckReport.h), one sink per format
// (ReportSink.h).
//
// Threads: one thread writes; the functions that only build text may run on
// any thread.
#pragma once

#include "catalogue/Verdict.h"

#include <Oskaval.h>
#include <ServiceOfferingEntity.h>

#include <QJsonObject>
#include <QString>

#include <cstddef>
#include <functional>
#include <list>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace oskaval::tool {

// A write to standard output or standard error failed.
class OutputError : public std::runtime_error {
public:
    OutputError(const std::string& what, bool toStandardOutput, int error)
        : std::runtime_error(what), m_toStandardOutput(toStandardOutput), m_error(error)
    {}
    // True when standard output failed, false for standard error.
    bool toStandardOutput() const { return m_toStandardOutput; }
    // The errno value of the failed write (EPIPE: the reader went away).
    int error() const { return m_error; }

private:
    bool m_toStandardOutput;
    int m_error;
};

// Write `text` to standard output or standard error and flush it; throw
// OutputError when the write or the flush fails.
void writeOut(const std::string& text);
void writeErr(const std::string& text);

// Returns the logger sink for the suite's log: every line is written
// through writeErr() as the tool's note, "oskaval: note: " and the line
// escaped (libraryNote()); nothing is read out of it. A failed write then
// throws OutputError out of the call that logged.
std::function<void(const std::string&)> libraryLineSink();

// Returns the note for one line of the library's log, as the sink writes it.
std::string libraryNote(const std::string& line);

// --- Offerings

// Returns the table of the records, header included (only the header when
// there are none); identifiers escaped.
std::string offeringTable(const std::list<ServiceOfferingEntity>& offerings);

// Returns the JSON object of one record, ending with a line end.
std::string offeringJson(const ServiceOfferingEntity& offering);

// Writes the JSON array of records to standard output as they come, in
// pieces of about 64 KiB, so that a listing holds no record, and no copy of
// the output, for its JSON: the text that QJsonDocument gives the whole
// array, indented, ending with a line end.
class OfferingsJson {
public:
    // Writes nothing yet.
    OfferingsJson() = default;
    OfferingsJson(const OfferingsJson&) = delete;
    OfferingsJson& operator=(const OfferingsJson&) = delete;

    // Adds `offering` to the array. Throws OutputError.
    void add(const ServiceOfferingEntity& offering);

    // Ends the array and writes what is left. Throws OutputError.
    void finish();

private:
    std::string m_pending;
    bool m_any = false;
};

// --- Verdicts of check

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

// Returns `text` as it stands inside a JSON string, without the quotes.
// Throws std::bad_alloc.
std::string jsonStringContents(const std::string& text);

// Returns the JSON text of `object` as an element of an indented array,
// without a line end: every line four blanks further in.
std::string arrayElement(const QJsonObject& object);

// Returns the JSON object that show prints when no offering is found:
// {"applicationId", "result": "NOT_FOUND", "documents": the verdicts on the
// documents named for it}, ending with a line end.
std::string notFoundJson(const std::string& applicationId, const std::vector<DocumentVerdict>& candidates);

}  // namespace oskaval::tool
