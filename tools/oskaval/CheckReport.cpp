// A check's report: counting and filtering once, printing through one sink
// per report.
#include "CheckReport.h"

#include "ExitStatus.h"
#include "catalogue/FileNames.h"
#include "Printing.h"
#include "ProjectFile.h"

#include <QDir>

#include <algorithm>

namespace oskaval::tool {

// Counts each result once, then has the sink of each output word it in that output's format. The
// worded text gathers in the output's pending buffer and goes out in pieces, to a file or, for an
// output without one, to standard output. While output is held, results go to a held store
// instead, until releaseHeld() fills in the answers they wait for. finish() or abandon() closes
// the reports and gives the exit status; releaseHeld() has to come before finish(), which writes
// only pending text.
CheckReport::CheckReport(const Invocation& invocation)
    : m_quiet(invocation.quiet),
      m_strict(invocation.strict), m_rules{invocation.ignored, invocation.errors, invocation.pathIgnores}
{
    const QString workingFolder = QDir::currentPath();
    // The front output is the one without a file, and later code relies on its place: slot markers
    // and the choice to print a summary are taken from it.
    m_outputs.push_back(Output{makeReportSink(invocation.format, workingFolder), nullptr, {}, nullptr, false});
    for (const auto& [format, file] : invocation.outputs)
        m_outputs.push_back(
            Output{makeReportSink(format, workingFolder), std::make_unique<OutputFile>(file), {}, nullptr, false});
}

CheckReport::~CheckReport()
{
    // What a check that ends by an exception had printed still goes out.
    try {
        // An exception leaving a destructor during unwinding would end the process, so a failed
        // write is dropped here.
        writePending();
    } catch (...) {
    }
}

template <typename Make>
void CheckReport::put(Make make)
{
    // Results go out together at most a tenth of a second after they are
    // made, or once 64 KiB have gathered: a long check still shows its
    // progress, and a large one makes one write per piece rather than one
    // per document.
    bool full = false;
    for (Output& output : m_outputs) {
        if (!output.begun) {
            output.pending += output.sink->begin();
            output.begun = true;
        }
        // Held text skips the pending buffer, so it doesn't count towards the size that triggers a
        // write.
        if (output.held) {
            output.held->append(make(*output.sink));
            continue;
        }
        output.pending += make(*output.sink);
        full = full || output.pending.size() >= (64u << 10);
    }
    // The clock is read only when a result arrives: after a write at 0 ms, results at 40 and 90 ms
    // gather, and one at 120 ms sends all three.
    const auto now = std::chrono::steady_clock::now();
    if (full || now - m_lastWrite >= std::chrono::milliseconds(100))
        writePending();
}

void CheckReport::write(Output& output, const std::string& text)
{
    if (output.file)
        output.file->write(text);
    else
        writeOut(text);
}

void CheckReport::writePending()
{
    m_lastWrite = std::chrono::steady_clock::now();
    // A write that throws ends the loop, so outputs after it keep their pending text, which the
    // destructor tries once more.
    for (Output& output : m_outputs) {
        if (output.pending.empty())
            continue;
        // Cleared after the write, keeping its storage for the next piece; a
        // failed write leaves nothing to write again.
        struct Clear {
            std::string& text;
            ~Clear() { text.clear(); }
        } clear{output.pending};
        write(output, output.pending);
    }
}

void CheckReport::holdOutput()
{
    // checkEntry() calls this for each waiting duplicate; calls after the first change nothing.
    if (m_outputs.front().held)
        return;
    // Results made earlier go out now, so that they stay ahead of the held ones.
    writePending();
    // The front output must come first: the others are built from its store, and a message carries
    // a single marker, taken from the front, into every format.
    for (Output& output : m_outputs) {
        output.held = std::make_unique<HeldOutput>(
            std::size_t{1} << 20, &output == &m_outputs.front() ? nullptr : m_outputs.front().held.get());
        output.sink->holding(output.held->markerPrefix(), output.held->markerSize());
    }
}

// Empty unless holdOutput() came first. The index is the answer's position in the list given to
// releaseHeld(): the first waiting warning takes 0.
std::string CheckReport::slotMarker(std::size_t index) const
{
    const std::unique_ptr<HeldOutput>& held = m_outputs.front().held;
    return held ? held->slotMarker(index) : std::string();
}

void CheckReport::releaseHeld(const std::vector<std::string>& answers)
{
    for (Output& output : m_outputs) {
        if (!output.held)
            continue;
        // Each sink words the answers itself, since the same text may need a different form inside
        // each format.
        std::vector<std::string> worded;
        worded.reserve(answers.size());
        for (const std::string& answer : answers)
            worded.push_back(output.sink->messagePart(answer));
        // Taken out of the output before draining, so that later results go to the pending buffer
        // again, even if a write throws.
        const std::unique_ptr<HeldOutput> held = std::move(output.held);
        held->drain(worded, [this, &output](const std::string& piece) { write(output, piece); });
    }
    m_lastWrite = std::chrono::steady_clock::now();
}

void CheckReport::print(const DocumentVerdict& given)
{
    // A copy only where a warning is left out or made an error.
    const auto ignored = [this, &given](const Warning& w) { return m_rules.ignores(given.file, w); };
    const auto promoted = [this](const Warning& w) { return m_rules.promotes(w); };
    std::optional<DocumentVerdict> filtered;
    if (std::any_of(given.warnings.begin(), given.warnings.end(), ignored) ||
        std::any_of(given.warnings.begin(), given.warnings.end(), promoted)) {
        filtered = given;
        const WarningRules::Applied applied = m_rules.applyTo(*filtered);
        m_ignoredWarnings += applied.ignored;
        m_errorWarnings += applied.promoted;
    }
    // Counts and the quiet test use the filtered verdict: under quiet, a taken document whose only
    // warning is ignored prints nothing, yet still counts as seen.
    const DocumentVerdict& verdict = filtered ? *filtered : given;
    ++m_seen;
    ++m_results[verdict.result];
    m_warnings += verdict.warnings.size();
    // Result values serve as exit statuses, so the larger number wins: 2 then 3 leaves 3.
    m_worst = std::max(m_worst, static_cast<int>(verdict.result));
    if (m_quiet && verdict.result == Oskaval::SUCCESS && verdict.warnings.empty())
        return;
    put([&verdict](ReportSink& sink) { return sink.verdict(verdict); });
}

void CheckReport::printAlone(const std::string& name, const Warning& given)
{
    if (m_rules.ignores(argumentFromSystem(QByteArray::fromStdString(name)), given)) {
        ++m_ignoredWarnings;
        return;
    }
    ++m_warnings;
    Warning warning = given;
    if (m_rules.promotes(warning)) {
        warning.error = true;
        ++m_errorWarnings;
    }
    put([&](ReportSink& sink) { return sink.alone(name, warning); });
}

void CheckReport::passedOver(const std::string& name, const std::optional<Warning>& warning)
{
    // Counted even when there is no warning or the rules ignore it.
    ++m_passedOver;
    if (warning)
        printAlone(name, *warning);
}

// Neither quiet nor the warning rules apply here. The failure is printed at once and also kept for
// the closing outcome.
void CheckReport::walkFailed(const std::string& name, const Warning& failure)
{
    ++m_walkFailures;
    m_worst = std::max(m_worst, static_cast<int>(Oskaval::LOAD_FAILED));
    m_failures.push_back(RunFailure{failure.code, failure.message});
    put([&](ReportSink& sink) { return sink.walkFailed(name, failure); });
}

// Prints nothing and leaves the worst result alone; the caller passes the matching status to
// finish().
void CheckReport::runFailed(const std::string& message) { m_failures.push_back(RunFailure{std::nullopt, message}); }

std::string CheckReport::summary() const
{
    std::string notTaken;
    std::size_t rejected = 0;
    std::size_t taken = 0;
    // With 3 taken and two other results of one document each, the list grows to " (1 X, 1 Y"; its
    // closing bracket is added below, only when the list isn't empty.
    for (const auto& [result, count] : m_results) {
        if (result == Oskaval::SUCCESS) {
            taken = count;
            continue;
        }
        rejected += count;
        notTaken += (notTaken.empty() ? " (" : ", ") + std::to_string(count) + " " + resultName(result);
    }
    std::string text = std::to_string(m_seen) + (m_seen == 1 ? " document" : " documents") +
                       " seen: " + std::to_string(taken) + " taken, " + std::to_string(rejected) + " not taken" +
                       (notTaken.empty() ? "" : notTaken + ")");
    if (m_passedOver > 0)
        text += "; " + std::to_string(m_passedOver) + (m_passedOver == 1 ? " entry" : " entries") + " passed over";
    if (m_walkFailures > 0)
        text += "; " + std::to_string(m_walkFailures) + (m_walkFailures == 1 ? " failure" : " failures") +
                " of the walk";
    if (m_warnings > 0)
        text += "; " + std::to_string(m_warnings) + (m_warnings == 1 ? " warning" : " warnings");
    if (m_ignoredWarnings > 0)
        text += "; " + std::to_string(m_ignoredWarnings) + (m_ignoredWarnings == 1 ? " warning" : " warnings") +
                " ignored";
    return text;
}

int CheckReport::finish(std::optional<int> status)
{
    // A status given by the caller replaces the computed one, even where a document's result was
    // worse.
    const RunOutcome outcome{summary(), status ? *status : exitStatus(), m_failures};
    for (Output& output : m_outputs) {
        // A run that printed nothing still gets its opening text, so each report is complete.
        if (!output.begun) {
            output.pending += output.sink->begin();
            output.begun = true;
        }
        output.pending += output.sink->end(outcome);
    }
    writePending();
    if (m_outputs.front().sink->summaryOnStandardError())
        writeErr("oskaval: " + outcome.summary + "\n");
    return outcome.exitStatus;
}

// Used in place of finish() when the run cannot start. Removing the prefix "oskaval: " drops 9
// characters; standard error still gets the whole message.
int CheckReport::abandon(const std::string& message, int status)
{
    // The message without the tool's name, as a report says it.
    const std::string why = message.rfind("oskaval: ", 0) == 0 ? message.substr(9) : message;
    const RunOutcome outcome{std::string(), status, {RunFailure{std::nullopt, why}}};
    for (Output& output : m_outputs) {
        output.pending += output.sink->failedRun(outcome);
        output.begun = true;
    }
    writePending();
    writeErr(message + "\n");
    return status;
}

int CheckReport::exitStatus() const
{
    // A warning decides the status only when no result is worse than success: a LOAD_FAILED under
    // strict still returns 3. Warnings promoted to errors count without strict.
    if (m_worst == 0 && ((m_strict && m_warnings > 0) || m_errorWarnings > 0))
        return kExitStrictWarning;
    return m_worst;
}

}  // namespace oskaval::tool
