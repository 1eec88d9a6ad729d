#include "Printing.h"

#include "Escaping.h"
#include "ExitStatus.h"
#include "catalogue/FileNames.h"
#include "Findings.h"
#include "catalogue/ResultName.h"


#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cerrno>
#include <cstdio>
#include <cstring>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#endif

namespace oskaval::tool {
namespace {

#ifdef _WIN32
// Writes `text` (UTF-8) to `stream` with the console's wide output when the
// stream is a console, which shows every character whatever its code page;
// returns false when it is not one (a file or a pipe takes the UTF-8 bytes).
bool writtenToConsole(std::FILE* stream, const std::string& text)
{
    const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    DWORD mode = 0;
    // GetConsoleMode() fails for a file or a pipe, which is how a redirected stream is told from a
    // console.
    if (handle == INVALID_HANDLE_VALUE || !GetConsoleMode(handle, &mode))
        return false;
    const std::wstring wide = QString::fromStdString(text).toStdWString();
    // WriteConsoleW() bypasses stdio's buffer, so bytes still waiting there go out first;
    // otherwise they would appear after this text.
    std::fflush(stream);
    DWORD written = 0;
    // Both counts are in UTF-16 units, not in bytes or characters; a write that stops short counts
    // as a failure. The exception carries EIO because a Windows error number is not an errno
    // value.
    if (!WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr) ||
        written != wide.size())
        throw OutputError(std::string("cannot write to the console: error ") + std::to_string(GetLastError()),
                          stream == stdout, EIO);
    return true;
}
#endif

void writeTo(std::FILE* stream, bool toStandardOutput, const std::string& text)
{
#ifdef _WIN32
    // A console write that fails throws from in here, so false means only that the stream is no
    // console and the bytes still have to be written below.
    if (writtenToConsole(stream, text))
        return;
#endif
    // Cleared first, because a successful call leaves errno alone and an older value would
    // otherwise be reported as the cause of this failure.
    errno = 0;
    const bool written = std::fwrite(text.data(), 1, text.size(), stream) == text.size();
    if (written && std::fflush(stream) == 0)
        return;
    // A short fwrite() need not set errno; EIO then stands in, so that OutputError never carries
    // 0.
    const int error = errno != 0 ? errno : EIO;
    // The stream's error flag stays set until it is cleared, and a later write to the same stream
    // should be judged by its own outcome.
    std::clearerr(stream);
    throw OutputError(std::string("cannot write to ") + (toStandardOutput ? "standard output" : "standard error") +
                          ": " + std::strerror(error),
                      toStandardOutput, error);
}

// --- Offerings

const char kIdHeader[] = "APPLICATION ID";
const char kVersionHeader[] = "VERSION";

// Columns on a terminal: one per character (continuation bytes take none).
std::size_t displayWidth(const std::string& text)
{
    // Continuation bytes have the form 10xxxxxx. "é" is C3 A9 in UTF-8: C3 is counted and A9 is
    // not, which gives one column for two bytes.
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// With `right` the blanks go in front, so that numbers line up at their last digit. Text wider
// than `to` is returned whole.
std::string padded(const std::string& text, std::size_t to, bool right)
{
    const std::size_t width = displayWidth(text);
    // Both values are unsigned: without the comparison, a text wider than `to` would ask for an
    // enormous number of blanks.
    const std::string fill(to > width ? to - width : 0, ' ');
    return right ? fill + text : text + fill;
}

void insertOffering(QJsonObject& object, const std::string& applicationId, unsigned int versionNumber)
{
    object.insert(QStringLiteral("applicationId"), jsonText(applicationId));
    // QJsonValue has no constructor for unsigned int, and qint64 holds its whole range: 4294967295
    // stays that number instead of turning negative as an int.
    object.insert(QStringLiteral("versionNumber"), static_cast<qint64>(versionNumber));
}

QJsonObject offeringObject(const ServiceOfferingEntity& offering)
{
    QJsonObject object;
    insertOffering(object, offering.getApplicationID().getValue(), offering.getVersionNumber());
    return object;
}

// --- Verdicts

// Around the column, at most this many bytes of a long line are shown.
const std::size_t kExcerptWidth = 100;

bool isContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The file's line, escaped, and a caret under the byte at `column`.
// A warning as check's text shows it, on a line of its own.
std::string warningLine(const std::string& shownFile, const Warning& warning)
{
    const std::string place = warning.place ? ":" + std::to_string(warning.place->line) + ":" +
                                                  std::to_string(warning.place->column)
                                            : std::string();
    // `shownFile` is put in as it stands, so the caller must have escaped it already; the message
    // is escaped here.
    return shownFile + place + ": warning: " + escapedSystemText(warning.message) + " [" + warning.code + "]\n";
}

// A warning as check's JSON shows it.
QJsonObject warningObject(const Warning& warning)
{
    QJsonObject object{{QStringLiteral("code"), QString::fromStdString(warning.code)},
                       {QStringLiteral("message"), jsonText(warning.message)}};
    if (warning.place) {
        object.insert(QStringLiteral("line"), static_cast<qint64>(warning.place->line));
        object.insert(QStringLiteral("column"), static_cast<qint64>(warning.place->column));
    }
    return object;
}

// `column` is a 1-based byte column and must be at least 1. For "abcdefg" and column 5, `before`
// is "abcd" and `after` is "efg", so the caret line has four blanks after its margin and the caret
// stands under the "e".
std::string excerpt(const std::string& line, unsigned long column, const std::string& indent)
{
    // A column past the end of the line is held at its length, which puts the caret just after the
    // last character and keeps substr() in range.
    std::size_t cut = std::min<std::size_t>(column - 1, line.size());
    // A fault inside a multi-byte character is shown under that character; a
    // continuation byte that no character holds is shown where it is.
    if (cut < line.size() && isContinuationByte(line[cut]))
        for (std::size_t back = 1; back <= 3 && back <= cut; ++back)
            if (utf8SequenceLength(line, cut - back) > back) {
                // The sequence starting `back` bytes earlier reaches over this byte, so the cut
                // moves to its first byte. In "aéb" (61 C3 A9 62), column 3 gives cut 2, inside
                // "é"; one step back finds a sequence of 2 bytes, and cut becomes 1. Three steps
                // are enough, as a UTF-8 character has at most 4 bytes.
                cut -= back;
                break;
            }
    // The halves are escaped separately because an escape is wider than the byte it replaces: the
    // caret's position has to come from the text as shown, not from the column in the file. The
    // cut must not split a character by now, or each half would be escaped as malformed.
    std::string before = escapedText(line.substr(0, cut));
    std::string after = escapedText(line.substr(cut));
    std::string lead, tail;
    if (before.size() > kExcerptWidth / 2) {
        // Keeps the last 50 bytes, those next to the fault: with 120 bytes, `from` starts at 70.
        // It then moves forward over continuation bytes, so that the excerpt does not begin in the
        // middle of a character.
        std::size_t from = before.size() - kExcerptWidth / 2;
        while (from < before.size() && isContinuationByte(before[from]))
            ++from;
        before = before.substr(from);
        lead = "...";
    }
    if (after.size() > kExcerptWidth / 2) {
        // The mirror of the cut above: after[to] is the first byte left out, and while it is a
        // continuation byte the cut moves back, so that a character is dropped whole. after[50]
        // exists because `after` is longer than 50 bytes here.
        std::size_t to = kExcerptWidth / 2;
        while (to > 0 && isContinuationByte(after[to]))
            --to;
        after = after.substr(0, to);
        tail = "...";
    }
    // The caret line repeats the indent and the four blanks, then one blank per column of `lead`
    // and `before`; counting bytes instead would push the caret too far right after any multi-byte
    // character.
    return indent + "    " + lead + before + after + tail + "\n" + indent + "    " +
           std::string(displayWidth(lead + before), ' ') + "^\n";
}

}  // namespace

void writeOut(const std::string& text) { writeTo(stdout, true, text); }

void writeErr(const std::string& text) { writeTo(stderr, false, text); }

std::string libraryNote(const std::string& line) { return "oskaval: note: " + escapedSystemText(line) + "\n"; }

std::function<void(const std::string&)> libraryLineSink()
{
    return [](const std::string& line) { writeErr(libraryNote(line)); };
}

std::string offeringTable(const std::list<ServiceOfferingEntity>& offerings)
{
    // Two passes over the list: the first finds the column widths, the second builds the rows.
    // Widths are taken from the escaped identifiers, since those are what is printed. With only
    // "shop" and version 12, the widths stay at the headers' 14 and 7, so "shop" gets 10 blanks
    // behind it and "12" gets 5 in front.
    std::size_t idWidth = displayWidth(kIdHeader);
    std::size_t versionWidth = displayWidth(kVersionHeader);
    for (const ServiceOfferingEntity& offering : offerings) {
        idWidth = std::max(idWidth, displayWidth(escapedText(offering.getApplicationID().getValue())));
        versionWidth = std::max(versionWidth, std::to_string(offering.getVersionNumber()).size());
    }
    std::string table = padded(kIdHeader, idWidth, false) + "  " + padded(kVersionHeader, versionWidth, true) + "\n";
    for (const ServiceOfferingEntity& offering : offerings)
        table += padded(escapedText(offering.getApplicationID().getValue()), idWidth, false) + "  " +
                 padded(std::to_string(offering.getVersionNumber()), versionWidth, true) + "\n";
    return table;
}

std::string offeringJson(const ServiceOfferingEntity& offering)
{
    // QJsonDocument's indented form already ends with a line end, so none is added.
    return QJsonDocument(offeringObject(offering)).toJson(QJsonDocument::Indented).toStdString();
}

const char* resultName(Oskaval::Error result)
{
    // The qualified name picks the catalogue's function in the outer namespace; unqualified, the
    // call would find this very function and recurse without end.
    const char* const name = oskaval::resultName(result);
    // Callers append the result to strings, which a null pointer would break, so a code without a
    // name still gets a text.
    return name != nullptr ? name : "UNKNOWN";
}

std::string verdictText(const DocumentVerdict& verdict, const std::string& indent)
{
    // One string grown in place: a check prints this for every document, and
    // the pieces joined by operator+ cost an allocation each.
    std::string text;
    // Only an estimate to avoid regrowing: escapes, an excerpt or warnings can make the text
    // longer, and the string then grows as usual.
    text.reserve(indent.size() + static_cast<std::size_t>(verdict.file.size()) + verdict.applicationId.size() +
                 verdict.message.size() + 64);
    text += indent;
    appendEscapedFileName(text, verdict.file);
    // Remembers how many bytes the escaped name takes, so that the warning lines below can reuse
    // it without escaping it again.
    const std::size_t fileLength = text.size() - indent.size();
    if (verdict.place) {
        text += ':';
        text += std::to_string(verdict.place->line);
        text += ':';
        text += std::to_string(verdict.place->column);
    }
    text += ": ";
    text += resultName(verdict.result);
    text += ": ";
    if (verdict.result == Oskaval::SUCCESS) {
        text += "ApplicationId ";
        appendEscapedText(text, verdict.applicationId);
        text += ", VersionNumber ";
        text += std::to_string(verdict.versionNumber);
    } else {
        appendEscapedText(text, verdict.message);
        text += " [";
        text += verdict.code;
        text += ']';
    }
    text += '\n';
    // The excerpt quotes the document's own line, so it needs a place to point at and is left out
    // when the verdict withholds the text.
    if (verdict.place && !verdict.textWithheld)
        text += excerpt(verdict.lineText, verdict.lineColumn, indent);
    if (!verdict.warnings.empty()) {
        // A copy rather than a view, because `text` may move in memory as the warnings are
        // appended.
        const std::string file = text.substr(indent.size(), fileLength);
        for (const Warning& warning : verdict.warnings) {
            text += indent;
            text += warningLine(file, warning);
        }
    }
    return text;
}

namespace {

// The JSON text of `object` as an element of an indented array, without a
// line end: every line four blanks further in.
std::string arrayElement(const QJsonObject& object)
{
    // JSON writes a line end inside a string as an escape, so each '\n' in this text is layout,
    // and splitting there cannot break a value.
    const std::string alone = QJsonDocument(object).toJson(QJsonDocument::Indented).toStdString();
    std::string element;
    std::size_t start = 0;
    while (start < alone.size()) {
        const std::size_t end = alone.find('\n', start);
        const std::size_t stop = end == std::string::npos ? alone.size() : end;
        // The separator goes in front of each line but the first, so the result has no line end of
        // its own and the caller can add either a comma or the closing bracket.
        if (!element.empty())
            element += "\n";
        element += "    " + alone.substr(start, stop - start);
        // Steps over the line end. After the final one `start` equals the size and the loop stops,
        // so no line of mere blanks is added.
        start = stop + 1;
    }
    return element;
}

QJsonObject verdictObject(const DocumentVerdict& verdict)
{
    // Members that do not apply are left out rather than set to null: no "line" and "column"
    // without a place, no "code" and "message" on success, no "warnings" when there are none.
    QJsonObject object;
    object.insert(QStringLiteral("file"), verdict.file);
    object.insert(QStringLiteral("result"), QString::fromLatin1(resultName(verdict.result)));
    if (verdict.place) {
        object.insert(QStringLiteral("line"), static_cast<qint64>(verdict.place->line));
        object.insert(QStringLiteral("column"), static_cast<qint64>(verdict.place->column));
    }
    if (verdict.result == Oskaval::SUCCESS)
        insertOffering(object, verdict.applicationId, verdict.versionNumber);
    else {
        object.insert(QStringLiteral("code"), QString::fromStdString(verdict.code));
        object.insert(QStringLiteral("message"), jsonText(verdict.message));
    }
    if (!verdict.warnings.empty()) {
        QJsonArray warnings;
        for (const Warning& warning : verdict.warnings)
            warnings.append(warningObject(warning));
        object.insert(QStringLiteral("warnings"), warnings);
    }
    return object;
}

}  // namespace

std::string notFoundJson(const std::string& applicationId, const std::vector<DocumentVerdict>& candidates)
{
    QJsonArray documents;
    for (const DocumentVerdict& verdict : candidates)
        documents.append(verdictObject(verdict));
    // QJsonObject keeps its members sorted by key, so they print as applicationId, documents,
    // result, whatever the order here. Without candidates, "documents" is an empty array.
    const QJsonObject object{{QStringLiteral("applicationId"), jsonText(applicationId)},
                             {QStringLiteral("result"), QString::fromLatin1(resultName(Oskaval::NOT_FOUND))},
                             {QStringLiteral("documents"), documents}};
    return QJsonDocument(object).toJson(QJsonDocument::Indented).toStdString();
}

void OfferingsJson::add(const ServiceOfferingEntity& offering)
{
    // The separator comes before the element because add() cannot know whether another record will
    // follow; finish() supplies the line end after the last one.
    m_pending += (m_any ? ",\n" : "[\n") + arrayElement(offeringObject(offering));
    m_any = true;
    // 64u << 10 is 65536 bytes. The size is tested after the record is added, so a piece can
    // exceed it by part of one record.
    if (m_pending.size() >= (64u << 10)) {
        writeOut(m_pending);
        m_pending.clear();
    }
}

// Must be called once, after the last add(): nothing else writes the closing bracket or the
// records still in m_pending.
void OfferingsJson::finish()
{
    // As QJsonDocument writes an array: "[\n]\n" when it is empty.
    writeOut(m_pending + (m_any ? "\n]\n" : "[\n]\n"));
    m_pending.clear();
}

std::string verdictJson(const DocumentVerdict& verdict)
{
    const QJsonObject object = verdictObject(verdict);
    return arrayElement(object);
}

CheckReport::CheckReport(const Invocation& invocation)
    : m_format(invocation.format), m_quiet(invocation.quiet), m_strict(invocation.strict), m_ignored(invocation.ignored)
{
    // Written directly instead of through put(), so that an unusable standard output shows before
    // the first result. The line end is left to putElement() or finish().
    if (m_format == Invocation::Format::Json)
        writeOut("[");
    if (m_format == Invocation::Format::Sarif) {
        // m_sarif has a value in this format only; putFindings() and finish() dereference it only
        // in their Sarif cases.
        m_sarif.emplace(OSKAVAL_TOOL_VERSION, QDir::currentPath());
        writeOut(m_sarif->begin());
    }
}

bool CheckReport::isIgnored(const Warning& warning) const { return m_ignored.count(warning.code) != 0; }

void CheckReport::putElement(const QJsonObject& object)
{
    // The first element follows the opening "[" without a comma. Callers must therefore raise
    // m_printed after this call, not before it.
    put((m_printed == 0 ? "\n" : ",\n") + arrayElement(object));
}

void CheckReport::putFindings(const std::vector<Finding>& findings)
{
    for (const Finding& finding : findings) {
        switch (m_format) {
        case Invocation::Format::Gcc: put(gccLine(finding)); break;
        case Invocation::Format::Github: put(githubCommand(finding)); break;
        case Invocation::Format::Sarif: put(m_sarif->result(finding)); break;
        // Text and JSON are handled by the callers themselves and do not come this way.
        default: break;
        }
    }
}

void CheckReport::print(const DocumentVerdict& given)
{
    // A copy only where a warning is left out.
    std::optional<DocumentVerdict> filtered;
    // Ignored warnings are removed before anything is counted or decided. A document taken with
    // nothing but ignored warnings is thus left out under quiet and cannot fail a strict check.
    if (std::any_of(given.warnings.begin(), given.warnings.end(), [this](const Warning& w) { return isIgnored(w); })) {
        filtered = given;
        auto& warnings = filtered->warnings;
        const auto kept = std::remove_if(warnings.begin(), warnings.end(), [this](const Warning& w) { return isIgnored(w); });
        // remove_if() moves the kept warnings to the front in their order, so the distance from
        // `kept` to the end is the number left out. It has to be taken before erase() invalidates
        // the iterators.
        m_ignoredWarnings += static_cast<std::size_t>(warnings.end() - kept);
        warnings.erase(kept, warnings.end());
    }
    const DocumentVerdict& verdict = filtered ? *filtered : given;
    // Counted ahead of the quiet return, so the summary and exit status cover documents that are
    // not printed. m_printed is not raised on that return, so the next JSON element still knows
    // whether it is the first.
    ++m_seen;
    ++m_results[verdict.result];
    m_warnings += verdict.warnings.size();
    // The numeric order of the result codes decides which one is the worst; exitStatus() reads 0
    // as nothing having failed.
    m_worst = std::max(m_worst, static_cast<int>(verdict.result));
    if (m_quiet && verdict.result == Oskaval::SUCCESS && verdict.warnings.empty())
        return;
    switch (m_format) {
    case Invocation::Format::Text: put(verdictText(verdict)); break;
    case Invocation::Format::Json: putElement(verdictObject(verdict)); break;
    default: putFindings(findingsOf(verdict)); break;
    }
    ++m_printed;
}

void CheckReport::printAlone(const std::string& name, const Warning& warning)
{
    // An ignored warning counts only as ignored. The name has no verdict, so the number of
    // documents seen does not change either way.
    if (isIgnored(warning)) {
        ++m_ignoredWarnings;
        return;
    }
    ++m_warnings;
    const std::string shown = escapedSystemText(name);
    switch (m_format) {
    case Invocation::Format::Text: put(warningLine(shown, warning)); break;
    case Invocation::Format::Json:
        putElement(QJsonObject{{QStringLiteral("file"), jsonSystemText(name)},
                               {QStringLiteral("warnings"), QJsonArray{warningObject(warning)}}});
        break;
    default:
        putFindings({Finding{argumentFromSystem(QByteArray::fromStdString(name)), Finding::Severity::Warning,
                             warning.code, warning.message, warning.place}});
        break;
    }
    ++m_printed;
}

void CheckReport::passedOver(const std::string& name, const std::optional<Warning>& warning)
{
    // The entry is counted whether or not it has a warning, and even when that warning is ignored.
    ++m_passedOver;
    if (warning)
        printAlone(name, *warning);
}

void CheckReport::walkFailed(const std::string& name, const Warning& failure)
{
    ++m_walkFailures;
    // Makes the check end with LOAD_FAILED at least, even if each document found was taken. A walk
    // failure is not filtered by the ignored codes or by quiet, and adds to neither documents nor
    // warnings.
    m_worst = std::max(m_worst, static_cast<int>(Oskaval::LOAD_FAILED));
    // Worded as a document that is not taken: the result, its message and code.
    const std::string shown = escapedSystemText(name);
    switch (m_format) {
    case Invocation::Format::Text:
        put(shown + ": " + resultName(Oskaval::LOAD_FAILED) + ": " + escapedText(failure.message) + " [" +
            failure.code + "]\n");
        break;
    case Invocation::Format::Json:
        putElement(QJsonObject{{QStringLiteral("file"), jsonSystemText(name)},
                               {QStringLiteral("result"), QString::fromLatin1(resultName(Oskaval::LOAD_FAILED))},
                               {QStringLiteral("code"), QString::fromStdString(failure.code)},
                               {QStringLiteral("message"), jsonText(failure.message)}});
        break;
    default:
        putFindings({Finding{argumentFromSystem(QByteArray::fromStdString(name)), Finding::Severity::Error,
                             failure.code, failure.message, failure.place}});
        break;
    }
    ++m_printed;
}

CheckReport::~CheckReport()
{
    // What a check that ends by an exception had printed still goes out.
    try {
        // An exception that left a destructor would terminate the program, so a failed write is
        // dropped here. After finish() nothing is pending and this writes nothing.
        writePending();
    } catch (...) {
    }
}

void CheckReport::put(const std::string& text)
{
    // Results go out together at most a tenth of a second after they are
    // made, or once 64 KiB have gathered: a long check still shows its
    // progress, and a large one makes one write per piece rather than one
    // per document.
    m_pending += text;
    // Time is checked only when something is put, as there is no timer. Results 30 ms and 110 ms
    // after the last write go out together with the second one, unless 64 KiB gather first.
    const auto now = std::chrono::steady_clock::now();
    if (m_pending.size() >= (64u << 10) || now - m_lastWrite >= std::chrono::milliseconds(100))
        writePending();
}

void CheckReport::writePending()
{
    // Set before the write, so the interval runs from its start and a slow reader does not
    // lengthen it.
    m_lastWrite = std::chrono::steady_clock::now();
    if (m_pending.empty())
        return;
    // Cleared after the write, keeping its storage for the next piece; a
    // failed write leaves nothing to write again.
    struct Clear {
        std::string& text;
        ~Clear() { text.clear(); }
    } clear{m_pending};
    // If this throws, `clear` still empties m_pending on the way out, so the destructor does not
    // repeat a piece that may have gone out in part.
    writeOut(m_pending);
}

int CheckReport::finish()
{
    // The summary and the closing text below go straight to writeOut(), so results still gathered
    // must leave first or they would come after the end.
    writePending();
    std::string notTaken;
    std::size_t rejected = 0;
    for (const auto& [result, count] : m_results) {
        if (result == Oskaval::SUCCESS)
            continue;
        rejected += count;
        // Two INVALID_CONTENT and one LOAD_FAILED give " (2 INVALID_CONTENT, 1 LOAD_FAILED" if the
        // codes are in that order, as the map sorts by code. The closing parenthesis is added with
        // the summary, only if there is a list.
        notTaken += (notTaken.empty() ? " (" : ", ") + std::to_string(count) + " " + resultName(result);
    }
    // Looking up SUCCESS yields 0 when no document was taken. It may insert an entry, which does
    // no harm after the loop.
    std::string summary = std::to_string(m_seen) + (m_seen == 1 ? " document" : " documents") + " seen: " +
                          std::to_string(m_results[Oskaval::SUCCESS]) + " taken, " + std::to_string(rejected) +
                          " not taken" + (notTaken.empty() ? "" : notTaken + ")");
    if (m_passedOver > 0)
        summary += "; " + std::to_string(m_passedOver) + (m_passedOver == 1 ? " entry" : " entries") + " passed over";
    if (m_walkFailures > 0)
        summary += "; " + std::to_string(m_walkFailures) + (m_walkFailures == 1 ? " failure" : " failures") +
                   " of the walk";
    if (m_warnings > 0)
        summary += "; " + std::to_string(m_warnings) + (m_warnings == 1 ? " warning" : " warnings");
    if (m_ignoredWarnings > 0)
        summary += "; " + std::to_string(m_ignoredWarnings) + (m_ignoredWarnings == 1 ? " warning" : " warnings") +
                   " ignored";
    switch (m_format) {
    case Invocation::Format::Text: writeOut(summary + "\n"); return exitStatus();
    // Together with the opening "[", this makes "[\n]\n" when no element was printed.
    case Invocation::Format::Json: writeOut("\n]\n"); break;
    case Invocation::Format::Sarif: writeOut(m_sarif->end()); break;
    default: break;
    }
    writeErr("oskaval: " + summary + "\n");
    return exitStatus();
}

int CheckReport::exitStatus() const
{
    // Strict matters only when nothing worse happened, so a rejected document keeps its own code:
    // a warning alone gives kExitStrictWarning, while a warning beside a LOAD_FAILED gives
    // LOAD_FAILED.
    if (m_strict && m_worst == 0 && m_warnings > 0)
        return kExitStrictWarning;
    return m_worst;
}

}  // namespace oskaval::tool
