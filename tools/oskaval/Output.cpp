/*
 * Turns offerings and verdicts into the text or JSON that the tool prints, and writes text to the
 * two standard streams. The text forms pass identifiers, file names, messages and source lines
 * through escapedText(), so that none of them can steer a terminal; the JSON forms take the values
 * unescaped and leave quoting to QJsonDocument. writeOut(), writeErr() and the log sink all end in
 * writeTo(), which reports a failed write by throwing OutputError. The formatting functions keep
 * no state between calls.
 */
#include "Output.h"

#include "FileNames.h"

#include <Logger.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace oskaval::tool {
namespace {

void writeTo(std::FILE* stream, bool toStandardOutput, const std::string& text)
{
    // Cleared first, so that a value left by an earlier call is not taken for the cause of this
    // failure.
    errno = 0;
    const bool written = std::fwrite(text.data(), 1, text.size(), stream) == text.size();
    // fwrite() may only fill the buffer; a full disk or a closed pipe can show up first at the
    // flush, so both must succeed.
    if (written && std::fflush(stream) == 0)
        return;
    // Saved at once, as the calls below may change errno. EIO stands in when the library set none.
    const int error = errno != 0 ? errno : EIO;
    // The stream's error flag would otherwise stay set and outlive this failure.
    std::clearerr(stream);
    throw OutputError(std::string("cannot write to ") + (toStandardOutput ? "standard output" : "standard error") +
                          ": " + std::strerror(error),
                      toStandardOutput, error);
}

// Decodes the sequence of `length` bytes (2 to 4) at `i`, which the caller has already found well
// formed; nothing is checked here. E2 80 AE: the lead gives 0x02, the next byte 0x80, the last
// 0x202E.
unsigned long utf8Value(const std::string& text, std::size_t i, std::size_t length)
{
    const auto lead = static_cast<unsigned char>(text[i]);
    unsigned long value = length == 2 ? (lead & 0x1F) : length == 3 ? (lead & 0x0F) : (lead & 0x07);
    for (std::size_t k = 1; k < length; ++k)
        value = (value << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    return value;
}

// C1 controls, bidirectional marks, embeddings and isolates, and the byte order mark: printed raw,
// they could reorder or hide the text around them.
bool isHiddenControl(unsigned long c)
{
    return (c >= 0x80 && c <= 0x9F) || c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069) || c == 0xFEFF;
}

// Writes each byte by itself, so U+202E comes out as "\xE2\x80\xAE" and the exact bytes can be
// read back from the output.
void appendEscapedBytes(std::string& out, const std::string& text, std::size_t from, std::size_t length)
{
    static const char hex[] = "0123456789ABCDEF";
    for (std::size_t k = from; k < from + length; ++k) {
        const auto byte = static_cast<unsigned char>(text[k]);
        out += "\\x";
        out += hex[byte >> 4];
        out += hex[byte & 0x0F];
    }
}

// --- Offerings

const char kIdHeader[] = "APPLICATION ID";
const char kVersionHeader[] = "VERSION";

// Columns on a terminal: one per character (continuation bytes take none).
std::size_t displayWidth(const std::string& text)
{
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::string padded(const std::string& text, std::size_t to, bool right)
{
    const std::size_t width = displayWidth(text);
    const std::string fill(to > width ? to - width : 0, ' ');
    return right ? fill + text : text + fill;
}

void insertOffering(QJsonObject& object, const std::string& applicationId, unsigned int versionNumber)
{
    object.insert(QStringLiteral("applicationId"), QString::fromStdString(applicationId));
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
std::string excerpt(const std::string& line, unsigned long column, const std::string& indent)
{
    // `column` counts bytes from 1. One past the end of the line is cut to its size, which puts
    // the caret just after the last character.
    std::size_t cut = std::min<std::size_t>(column - 1, line.size());
    // A fault inside a multi-byte character is shown under that character; a
    // continuation byte that no character holds is shown where it is.
    if (cut < line.size() && isContinuationByte(line[cut]))
        for (std::size_t back = 1; back <= 3 && back <= cut; ++back)
            if (utf8SequenceLength(line, cut - back) > back) {
                // The sequence that starts `back` bytes earlier is long enough to cover the cut.
                // With a two-byte character at the start of the line and column 2, cut goes from 1
                // to 0.
                cut -= back;
                break;
            }
    // The halves are escaped separately, because escapes change the length: the caret's position
    // must come from the escaped `before`, not from `cut`.
    std::string before = escapedText(line.substr(0, cut));
    std::string after = escapedText(line.substr(cut));
    std::string lead, tail;
    if (before.size() > kExcerptWidth / 2) {
        // Keeps the last 50 bytes, those next to the caret: of 120 bytes, `from` is 70. The loop
        // then moves on past continuation bytes, so the excerpt does not begin inside a character.
        std::size_t from = before.size() - kExcerptWidth / 2;
        while (from < before.size() && isContinuationByte(before[from]))
            ++from;
        before = before.substr(from);
        lead = "...";
    }
    if (after.size() > kExcerptWidth / 2) {
        // Here the cut moves back instead, dropping a character that would be split at byte 50.
        // Reading after[to] is within range, as `after` is longer than that.
        std::size_t to = kExcerptWidth / 2;
        while (to > 0 && isContinuationByte(after[to]))
            --to;
        after = after.substr(0, to);
        tail = "...";
    }
    // The blanks cover `lead` as well and count characters, not bytes, so the caret stays in line
    // after "..." or non-ASCII text. The indent is the same on both lines.
    return indent + "    " + lead + before + after + tail + "\n" + indent + "    " +
           std::string(displayWidth(lead + before), ' ') + "^\n";
}

}  // namespace

void writeOut(const std::string& text) { writeTo(stdout, true, text); }

void writeErr(const std::string& text) { writeTo(stderr, false, text); }

std::function<void(const std::string&)> standardErrorSink()
{
    return [](const std::string& line) {
        // The logger's own escapes leave C1 and bidirectional controls as
        // they are; the line feed that ends the line is the only one kept.
        std::string formatted = Logger::formatDefaultLine(line);
        // The line end has to go before escapedText(), which would turn it into a visible escape;
        // a fresh one is added after.
        formatted.pop_back();
        writeErr(escapedText(formatted) + "\n");
    };
}

// Copies harmless text in whole runs: `plainFrom` marks the start of the run not yet copied, and
// each escape first flushes that run and then restarts it behind the escaped bytes. ASCII controls
// go to the logger's escaping; malformed bytes and hidden controls are written as hex. Other
// well-formed UTF-8 passes unchanged.
std::string escapedText(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    std::size_t plainFrom = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80) {
            if (byte < 0x20 || byte == 0x7F) {
                out.append(text, plainFrom, i - plainFrom);
                out += Logger::escapeControlCharacters(std::string(1, text[i]));
                plainFrom = i + 1;
            }
            ++i;
            continue;
        }
        const std::size_t length = utf8SequenceLength(text, i);
        if (length == 0 || isHiddenControl(utf8Value(text, i, length))) {
            // A malformed sequence gives up just one byte, and reading resumes at the next, so
            // valid text right after it survives: 'a', 0xFF, 'b' gives "a\xFFb".
            const std::size_t bad = length == 0 ? 1 : length;
            out.append(text, plainFrom, i - plainFrom);
            appendEscapedBytes(out, text, i, bad);
            i += bad;
            plainFrom = i;
        } else {
            i += length;
        }
    }
    // The last run has no escape after it to flush it; for text without any escape this copies the
    // whole.
    out.append(text, plainFrom, text.size() - plainFrom);
    return out;
}

std::string fileNameBytes(const QString& file) { return systemFileName(file).toStdString(); }

std::string shellQuoted(const std::string& argument)
{
#ifdef Q_OS_WIN
    // As cmd.exe and the C runtime read a command line back: "\" is a plain
    // character, and double quotes hold the rest (a Windows name holds no
    // double quote). Backslashes before the closing quote are doubled, or
    // the runtime would read the last of them as escaping the quote.
    const char* const safeMarks = "@%+=:,./_-\\";
#else
    const char* const safeMarks = "@%+=:,./_-";
#endif
    // An empty argument must be quoted, or it would vanish from the command line.
    const bool safe = !argument.empty() && std::all_of(argument.begin(), argument.end(), [&](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               std::strchr(safeMarks, c) != nullptr;
    });
    if (safe)
        return argument;
#ifdef Q_OS_WIN
    // `kept` is the length without the trailing backslashes, so their number is added once more:
    // "C:\my dir\" ends in two before the closing quote.
    const std::size_t kept = argument.find_last_not_of('\\') + 1;
    return "\"" + argument + std::string(argument.size() - kept, '\\') + "\"";
#else
    // Nothing can be escaped inside single quotes, so each one in the argument closes the quotes,
    // adds an escaped quote and opens them again: it's becomes 'it'\''s'.
    std::string quoted = "'";
    for (const char c : argument)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
#endif
}

std::string offeringTable(const std::list<ServiceOfferingEntity>& offerings)
{
    std::size_t idWidth = displayWidth(kIdHeader);
    std::size_t versionWidth = displayWidth(kVersionHeader);
    for (const ServiceOfferingEntity& offering : offerings) {
        // The width must come from the same escaped text that the rows below print, or an
        // identifier with an escape would push its version out of line.
        idWidth = std::max(idWidth, displayWidth(escapedText(offering.getApplicationID().getValue())));
        versionWidth = std::max(versionWidth, std::to_string(offering.getVersionNumber()).size());
    }
    std::string table = padded(kIdHeader, idWidth, false) + "  " + padded(kVersionHeader, versionWidth, true) + "\n";
    for (const ServiceOfferingEntity& offering : offerings)
        table += padded(escapedText(offering.getApplicationID().getValue()), idWidth, false) + "  " +
                 padded(std::to_string(offering.getVersionNumber()), versionWidth, true) + "\n";
    return table;
}

std::string offeringsJson(const std::list<ServiceOfferingEntity>& offerings)
{
    QJsonArray array;
    for (const ServiceOfferingEntity& offering : offerings)
        array.append(offeringObject(offering));
    return QJsonDocument(array).toJson(QJsonDocument::Indented).toStdString();
}

std::string offeringJson(const ServiceOfferingEntity& offering)
{
    return QJsonDocument(offeringObject(offering)).toJson(QJsonDocument::Indented).toStdString();
}

const char* resultName(Oskaval::Error result)
{
    switch (result) {
    case Oskaval::SUCCESS: return "SUCCESS";
    case Oskaval::NOT_FOUND: return "NOT_FOUND";
    case Oskaval::INVALID_CONTENT: return "INVALID_CONTENT";
    case Oskaval::LOAD_FAILED: return "LOAD_FAILED";
    case Oskaval::UPDATE_PATH_ERROR: return "UPDATE_PATH_ERROR";
    }
    // Reached only by a value outside the enumerators above; with no default label, a compiler can
    // still warn when one is added and not handled.
    return "UNKNOWN";
}

std::string verdictText(const DocumentVerdict& verdict, const std::string& indent)
{
    const std::string file = escapedText(fileNameBytes(verdict.file));
    std::string text = indent + file;
    // With a place the line begins like "a.xml:3:5: INVALID_CONTENT: "; without one the two
    // numbers and their colons are left out.
    if (verdict.place)
        text += ":" + std::to_string(verdict.place->line) + ":" + std::to_string(verdict.place->column);
    text += std::string(": ") + resultName(verdict.result) + ": ";
    if (verdict.result == Oskaval::SUCCESS)
        text += "ApplicationId " + escapedText(verdict.applicationId) + ", VersionNumber " +
                std::to_string(verdict.versionNumber);
    else
        text += escapedText(verdict.message);
    text += "\n";
    // The excerpt goes by `lineColumn`, the column within `lineText`, and not by the place's own
    // column printed above.
    if (verdict.place)
        text += excerpt(verdict.lineText, verdict.lineColumn, indent);
    // Each warning repeats the file name, so its line can be understood without the verdict above
    // it.
    for (const std::string& warning : verdict.warnings)
        text += indent + file + ": warning: " + escapedText(warning) + "\n";
    return text;
}

std::string verdictJson(const DocumentVerdict& verdict)
{
    QJsonObject object;
    object.insert(QStringLiteral("file"), verdict.file);
    object.insert(QStringLiteral("result"), QString::fromLatin1(resultName(verdict.result)));
    if (verdict.place) {
        object.insert(QStringLiteral("line"), static_cast<qint64>(verdict.place->line));
        object.insert(QStringLiteral("column"), static_cast<qint64>(verdict.place->column));
    }
    // A reader finds either the identifier and version or a message, never both, and can tell
    // which from "result".
    if (verdict.result == Oskaval::SUCCESS)
        insertOffering(object, verdict.applicationId, verdict.versionNumber);
    else
        object.insert(QStringLiteral("message"), QString::fromStdString(verdict.message));
    // The key is absent, rather than an empty array, when there are no warnings.
    if (!verdict.warnings.empty()) {
        QJsonArray warnings;
        for (const std::string& warning : verdict.warnings)
            warnings.append(QString::fromStdString(warning));
        object.insert(QStringLiteral("warnings"), warnings);
    }
    // As an element of an indented array: every line four blanks further in.
    const std::string alone = QJsonDocument(object).toJson(QJsonDocument::Indented).toStdString();
    std::string element;
    std::size_t start = 0;
    // Line feeds inside values are escaped in JSON, so each one found here ends a line of the
    // layout. The one after the closing brace leaves `start` at the end and stops the loop, so the
    // element has no line end of its own and the caller can put a comma straight after it.
    while (start < alone.size()) {
        const std::size_t end = alone.find('\n', start);
        const std::size_t stop = end == std::string::npos ? alone.size() : end;
        if (!element.empty())
            element += "\n";
        element += "    " + alone.substr(start, stop - start);
        start = stop + 1;
    }
    return element;
}

}  // namespace oskaval::tool
