// CheckReport.h - a check's report, in every format asked for at once.
//
// A CheckReport counts what a check says (documents seen, taken and not
// taken, entries passed over, failures of the walk, warnings given and
// ignored), leaves out what --quiet and --ignore leave out, and hands the
// rest to one sink per report (ReportSink.h): standard output's, in
// --format, and one for each --output FORMAT=FILE. Each report gets the
// bytes that a run of its own format would write; the summary goes to
// standard error once, unless standard output's report is text, which ends
// with it.
//
// Reports are opened lazily: nothing is written before the first finding
// or the end, so that a run that fails before it checks anything (no update
// folder) writes only what each format writes of a failed run.
//
// Threads: one thread.
#pragma once

#include "catalogue/Verdict.h"
#include "CommandLine.h"
#include "HeldOutput.h"
#include "OutputFile.h"
#include "ReportSink.h"
#include "WarningRules.h"

#include <Oskaval.h>

#include <chrono>
#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace oskaval::tool {

class CheckReport {
public:
    // Opens the reports of `invocation`: standard output in its format, and
    // each --output file, created now. Its --quiet leaves out what was taken
    // without a warning; under its --strict a warning fails the check too
    // (finish()), as a warning of its promoted codes does without it; the
    // warnings of its --ignore codes (and of its path patterns, for their
    // files) are neither printed nor counted as warnings. Throws OutputError
    // when a file cannot be created.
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

    // From now on holds every report's bytes back (HeldOutput.h), in order,
    // until releaseHeld(): what is printed is worded and counted at once, but
    // written at the end. Throws OutputError for what was printed before.
    void holdOutput();

    // Returns the marker that stands for the answer of slot `index` at the
    // end of a message, while the output is held. Throws std::bad_alloc.
    std::string slotMarker(std::size_t index) const;

    // Writes everything held, each slot's marker replaced by `answers` of
    // that slot worded as each format words a message, and holds no more.
    // Throws OutputError, std::system_error when the held bytes cannot be
    // read back.
    void releaseHeld(const std::vector<std::string>& answers);

    // Notes that the run could not do part of what it was asked (a DIR that
    // cannot be read, a FILE that cannot be opened), said in `message`;
    // the caller decides the exit status, and SARIF says the run failed.
    void runFailed(const std::string& message);

    // Ends every report with the summary line (in every format but text to
    // standard error, so that standard output holds only the format): the
    // documents seen, taken and not taken, the entries passed over, the
    // failures of the walk, the warnings and those ignored. Returns
    // `status` when given (the caller's, for a failure the report does not
    // judge), otherwise the highest result (LOAD_FAILED for a failure of the
    // walk), or, when every document was taken but a warning was given
    // under strict (or one of a promoted code), kExitStrictWarning. Throws
    // OutputError.
    int finish(std::optional<int> status = std::nullopt);

    // Ends a run that checked nothing because of `message` (what is wrong,
    // "oskaval: ..." without a line end), which exits with `status`: every
    // report gets what its format writes of a failed run, and the message
    // goes to standard error. Returns `status`. Throws OutputError.
    int abandon(const std::string& message, int status);

private:
    struct Output {
        std::unique_ptr<ReportSink> sink;
        std::unique_ptr<OutputFile> file;  // none: standard output
        std::string pending;
        std::unique_ptr<HeldOutput> held;  // while the output is held back
        bool begun = false;
    };

    // Gives each report the text its sink makes, written within a tenth of
    // a second. Throws OutputError.
    template <typename Make>
    void put(Make make);
    void writePending();
    void write(Output& output, const std::string& text);
    // Returns what finish() returns.
    int exitStatus() const;
    std::string summary() const;

    std::vector<Output> m_outputs;  // standard output's first
    std::chrono::steady_clock::time_point m_lastWrite = std::chrono::steady_clock::now();
    bool m_quiet;
    bool m_strict;
    WarningRules m_rules;
    std::size_t m_errorWarnings = 0;
    std::vector<RunFailure> m_failures;
    std::size_t m_ignoredWarnings = 0;
    std::size_t m_seen = 0;
    std::size_t m_warnings = 0;
    std::size_t m_passedOver = 0;
    std::size_t m_walkFailures = 0;
    std::map<Oskaval::Error, std::size_t> m_results;
    int m_worst = 0;
};

}  // namespace oskaval::tool
