/*
 * Turns a list of verdicts into a report, either as compiler-style text or as a JSON array,
 * keeping the list's order. Both forms take the result's name from one switch and branch on
 * SUCCESS: a taken document shows its identifier and version, another one its message. The text
 * form also quotes the source line when a verdict has a place, trimmed around the column with a
 * caret beneath.
 */
#include "VerdictOutput.h"

#include "OfferingOutput.h"

#include <Logger.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace oskaval::tool {
namespace {

// Around the column, at most this many bytes of a long line are shown.
const std::size_t kExcerptWidth = 100;

// UTF-8 bytes after a character's first have 10 as their top two bits; a cut just before one would
// split the character.
bool isContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The file's line, control characters escaped, and a caret under `column`.
std::string excerpt(const std::string& line, unsigned long column, const std::string& indent)
{
    // Columns count bytes from 1, so column 121 of a plain 200-byte line leaves 120 bytes before
    // the caret and 80 after, each then trimmed to 50. A column past the end is clamped, since
    // substr throws beyond the size.
    const std::size_t cut = std::min<std::size_t>(column - 1, line.size());
    std::string before = Logger::escapeControlCharacters(line.substr(0, cut));
    std::string after = Logger::escapeControlCharacters(line.substr(cut));
    std::string lead, tail;
    if (before.size() > kExcerptWidth / 2) {
        std::size_t from = before.size() - kExcerptWidth / 2;
        // Moving forward drops a character whose start was cut off, so slightly fewer than 50
        // bytes may remain.
        while (from < before.size() && isContinuationByte(before[from]))
            ++from;
        before = before.substr(from);
        lead = "...";
    }
    if (after.size() > kExcerptWidth / 2) {
        std::size_t to = kExcerptWidth / 2;
        // after[to] is the first byte dropped; stepping back while it continues a character leaves
        // that whole character out.
        while (to > 0 && isContinuationByte(after[to]))
            --to;
        after = after.substr(0, to);
        tail = "...";
    }
    // The padding is measured on the text as printed, with escapes and dots, because the byte
    // column no longer matches it.
    return indent + "    " + lead + before + after + tail + "\n" + indent + "    " +
           std::string(displayWidth(lead + before), ' ') + "^\n";
}

std::string fileName(const QString& file) { return file.toLocal8Bit().toStdString(); }

}  // namespace

const char* resultName(Oskaval::Error result)
{
    switch (result) {
    case Oskaval::SUCCESS: return "SUCCESS";
    case Oskaval::NOT_FOUND: return "NOT_FOUND";
    case Oskaval::INVALID_CONTENT: return "INVALID_CONTENT";
    case Oskaval::LOAD_FAILED: return "LOAD_FAILED";
    case Oskaval::UPDATE_PATH_ERROR: return "UPDATE_PATH_ERROR";
    }
    // Reached only by a value outside the listed codes.
    return "UNKNOWN";
}

std::string verdictsText(const std::vector<DocumentVerdict>& verdicts, const std::string& indent)
{
    std::string text;
    for (const DocumentVerdict& verdict : verdicts) {
        text += indent + fileName(verdict.file);
        if (verdict.place)
            text += ":" + std::to_string(verdict.place->line) + ":" + std::to_string(verdict.place->column);
        text += std::string(": ") + resultName(verdict.result) + ": ";
        if (verdict.result == Oskaval::SUCCESS)
            text += "ApplicationId " + Logger::escapeControlCharacters(verdict.applicationId) + ", VersionNumber " +
                    std::to_string(verdict.versionNumber);
        else
            text += Logger::escapeControlCharacters(verdict.message);
        text += "\n";
        if (verdict.place)
            text += excerpt(verdict.lineText, verdict.place->column, indent);
    }
    return text;
}

std::string verdictsJson(const std::vector<DocumentVerdict>& verdicts)
{
    QJsonArray array;
    for (const DocumentVerdict& verdict : verdicts) {
        QJsonObject object;
        object.insert(QStringLiteral("file"), verdict.file);
        object.insert(QStringLiteral("result"), QString::fromLatin1(resultName(verdict.result)));
        if (verdict.place) {
            // QJsonValue has no constructor for unsigned long, so the cast picks the 64-bit
            // integer one.
            object.insert(QStringLiteral("line"), static_cast<qint64>(verdict.place->line));
            object.insert(QStringLiteral("column"), static_cast<qint64>(verdict.place->column));
        }
        if (verdict.result == Oskaval::SUCCESS) {
            insertOffering(object, verdict.applicationId, verdict.versionNumber);
        } else {
            object.insert(QStringLiteral("message"), QString::fromStdString(verdict.message));
        }
        array.append(object);
    }
    return QJsonDocument(array).toJson(QJsonDocument::Indented).toStdString();
}

}  // namespace oskaval::tool
