// Output.h - everything oskaval writes, and how.
//
// Text that comes from outside (file names, identifiers, explanations) could
// hold control characters that move a terminal's cursor, reorder what it
// shows or begin a line of their own. Every text output goes through
// escapedText(), which writes them as escapes; JSON has its own escaping.
//
// Writes go out at once, so that a long check shows its progress, and a
// write that fails is an error: writeOut() and writeErr() throw OutputError,
// which main() turns into a message and exit status 74 (or, for a reader
// that went away, the quiet end that a broken pipe gives).
//
// Results: an offering is printed as a row of an aligned table or as a JSON
// object {"applicationId", "versionNumber"}; what check says about one
// document is a DocumentVerdict, printed as "FILE[:LINE:COLUMN]: RESULT:
// message" in the form compilers use (with the file's line and a caret under
// the column, and "FILE: warning: ..." lines), or as a JSON object with the
// members that apply.
//
// Threads: one thread writes; the functions that only build text may run on
// any thread.
#pragma once

#include "DocumentText.h"

#include <Oskaval.h>
#include <ServiceOfferingEntity.h>

#include <QJsonObject>
#include <QString>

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

// Returns the logger sink that writes each line as the suite's default
// logger would, with escapedText()'s escapes, through writeErr(): a failed
// write then throws OutputError out of the query that logged.
std::function<void(const std::string&)> standardErrorSink();

// Returns `text` with control characters escaped: C0 and DEL as the suite's
// logger writes them (\n, \r, \t, \xNN), and the bytes of C1 controls
// (U+0080 to U+009F), of bidirectional controls (U+061C, U+200E, U+200F,
// U+202A to U+202E, U+2066 to U+2069) and of malformed UTF-8 as \xNN each.
std::string escapedText(const std::string& text);

// Returns the file name as the system spells it (bytes), unescaped.
std::string fileNameBytes(const QString& file);

// Returns `argument` as the system's shell reads it back: unchanged when it
// holds only safe characters, otherwise in single quotes (POSIX shells) or
// double quotes (cmd.exe on Windows).
std::string shellQuoted(const std::string& argument);

// --- Offerings

// Returns the table of the records, header included (only the header when
// there are none); identifiers escaped.
std::string offeringTable(const std::list<ServiceOfferingEntity>& offerings);

// Returns the JSON array of the records, or the JSON object of one record,
// ending with a line end.
std::string offeringsJson(const std::list<ServiceOfferingEntity>& offerings);
std::string offeringJson(const ServiceOfferingEntity& offering);

// --- Verdicts of check

struct DocumentVerdict {
    QString file;                                // the file as the user or the walk named it
    Oskaval::Error result = Oskaval::LOAD_FAILED;
    std::optional<DocumentText::Place> place;    // where the fault is, when it has a place
    std::string lineText;                        // the file's line at `place` (or its part around it)
    std::size_t lineColumn = 1;                  // the fault's 1-based byte column in lineText
    std::string message;                         // INVALID_CONTENT, LOAD_FAILED: why
    std::string applicationId;                   // SUCCESS: what the document binds to
    unsigned int versionNumber = 0;
    std::vector<std::string> warnings;           // said with the result; they change nothing
};

// Returns the result code's name: "SUCCESS", "INVALID_CONTENT", "LOAD_FAILED"...
const char* resultName(Oskaval::Error result);

// Returns the text of one verdict, every line prefixed with `indent`.
std::string verdictText(const DocumentVerdict& verdict, const std::string& indent = std::string());

// Returns the JSON object of one verdict, indented as an element of an
// array, without a line end.
std::string verdictJson(const DocumentVerdict& verdict);

}  // namespace oskaval::tool
