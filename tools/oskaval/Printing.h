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
// {"code", "message"}, with "line" and "column" where it has a place); a
// CheckReport prints a check's verdicts as they come, in the format asked
// for (text, JSON, or the findings' formats of Findings.h), and sums them
// up.
//
// Threads: one thread writes; the functions that only build text may run on
// any thread.
#pragma once

#include "catalogue/Verdict.h"
#include "CommandLine.h"
#include "SarifLog.h"

#include <Oskaval.h>
#include <ServiceOfferingEntity.h>

#include <QJsonObject>
#include <QString>

#include <chrono>
#include <cstddef>
#include <functional>
#include <list>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace oskaval::tool {

// A write to standard output or standard error failed.
class OutputError : public std::runtime_error {
public:
    OutputError(const std::string& what, bool toStandardOutput, int error)
        : std::runtime_error(what), m_toStandardOutput(toStandardOutput), m_error(error) {}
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

// Returns the JSON object that show prints when no offering is found:
// {"applicationId", "result": "NOT_FOUND", "documents": the verdicts on the
// documents named for it}, ending with a line end.
std::string notFoundJson(const std::string& applicationId, const std::vector<DocumentVerdict>& candidates);

// Prints the verdicts of one check as they come (gathered for at most a
// tenth of a second), as text or as one JSON array, and sums them up at the
// end.
class CheckReport {
public:
    // Starts the output in `invocation`'s format (the JSON array's "[", the
    // SARIF log's opening). Its --quiet leaves out what was taken without a
    // warning; under its --strict a warning fails the check too (finish());
    // the warnings of its --ignore codes are neither printed nor counted as
    // warnings. Throws OutputError.
    explicit CheckReport(const Invocation& invocation);
    // Writes what is still to go out; a failed write is not reported.
    ~CheckReport();
    CheckReport(const CheckReport&) = delete;
    CheckReport& operator=(const CheckReport&) = delete;

    // Prints `verdict` without its ignored warnings, unless quiet leaves out
    // what was taken without a warning, and counts it. Throws OutputError.
    void print(const DocumentVerdict& verdict);

    // Prints a warning about a name that has no verdict, `name` as bytes
    // (shown escaped), and counts it. Throws OutputError.
    void printAlone(const std::string& name, const Warning& warning);

    // Counts an entry that the walk passed over, `name` as bytes, and prints
    // its warning when it has one. Throws OutputError.
    void passedOver(const std::string& name, const std::optional<Warning>& warning);

    // Prints and counts a failure of the walk at `name` (bytes): the check
    // then ends with LOAD_FAILED at least, as a document it cannot read
    // does. Throws OutputError.
    void walkFailed(const std::string& name, const Warning& failure);

    // Ends the output with the summary line (in every format but text to
    // standard error, so that standard output holds only the format): the
    // documents seen, taken and not taken, the entries passed over, the
    // failures of the walk, the warnings and those ignored. Returns the highest result (LOAD_FAILED for a failure of
    // the walk); under strict, when every document was taken but a warning
    // was given, kExitStrictWarning. Throws OutputError.
    int finish();

private:
    // Gathers `text` for standard output, written within a tenth of a
    // second. Throws OutputError.
    void put(const std::string& text);
    void writePending();

    // Puts one record of the output: a JSON array's element, or the
    // findings of a gcc, github or SARIF report. Throws OutputError.
    void putElement(const QJsonObject& object);
    void putFindings(const std::vector<Finding>& findings);
    // Returns what finish() returns.
    int exitStatus() const;
    bool isIgnored(const Warning& warning) const;

    std::string m_pending;
    std::chrono::steady_clock::time_point m_lastWrite = std::chrono::steady_clock::now();
    Invocation::Format m_format;
    bool m_quiet;
    bool m_strict;
    std::set<std::string> m_ignored;
    std::optional<SarifLog> m_sarif;
    std::size_t m_ignoredWarnings = 0;
    std::size_t m_seen = 0;
    std::size_t m_printed = 0;
    std::size_t m_warnings = 0;
    std::size_t m_passedOver = 0;
    std::size_t m_walkFailures = 0;
    std::map<Oskaval::Error, std::size_t> m_results;
    int m_worst = 0;
};

}  // namespace oskaval::tool
