// A verdict as check prints it, in text and in JSON.
#include "VerdictPrinting.h"

#include "Escaping.h"
#include "JsonPieces.h"
#include "OfferingPrinting.h"
#include "catalogue/FileNames.h"
#include "catalogue/ResultName.h"
#include "catalogue/UuidText.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>

namespace oskaval::tool {
namespace {

// Around the column, at most this many bytes of a long line are shown.
const std::size_t kExcerptWidth = 100;

bool isContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The file's line, escaped, and a caret under the byte at `column`.
std::string excerpt(const std::string& line, unsigned long column, const std::string& indent)
{
    std::size_t cut = std::min<std::size_t>(column - 1, line.size());
    // A fault inside a multi-byte character is shown under that character; a
    // continuation byte that no character holds is shown where it is.
    if (cut < line.size() && isContinuationByte(line[cut]))
        for (std::size_t back = 1; back <= 3 && back <= cut; ++back)
            if (utf8SequenceLength(line, cut - back) > back) {
                cut -= back;
                break;
            }
    std::string before = escapedText(line.substr(0, cut));
    std::string after = escapedText(line.substr(cut));
    std::string lead, tail;
    if (before.size() > kExcerptWidth / 2) {
        std::size_t from = before.size() - kExcerptWidth / 2;
        while (from < before.size() && isContinuationByte(before[from]))
            ++from;
        before = before.substr(from);
        lead = "...";
    }
    if (after.size() > kExcerptWidth / 2) {
        std::size_t to = kExcerptWidth / 2;
        while (to > 0 && isContinuationByte(after[to]))
            --to;
        after = after.substr(0, to);
        tail = "...";
    }
    return indent + "    " + lead + before + after + tail + "\n" + indent + "    " +
           std::string(displayWidth(lead + before), ' ') + "^\n";
}

QJsonObject verdictObject(const DocumentVerdict& verdict)
{
    QJsonObject object;
    object.insert(QStringLiteral("file"), verdict.file);
    object.insert(QStringLiteral("result"), QString::fromLatin1(resultName(verdict.result)));
    const Fault* const first = verdict.firstFault();
    if (first && first->place) {
        object.insert(QStringLiteral("line"), static_cast<qint64>(first->place->line));
        object.insert(QStringLiteral("column"), static_cast<qint64>(first->place->column));
    }
    if (verdict.record)
        insertOffering(object, verdict.record->applicationId, verdict.record->versionNumber);
    else if (first) {
        object.insert(QStringLiteral("code"), QString::fromLatin1(codeName(first->code)));
        object.insert(QStringLiteral("message"), jsonText(first->message));
    }
    // Every fault of a refusal, the first repeating the keys above.
    QJsonArray faults;
    for (const Fault& fault : verdict.faults) {
        QJsonObject one{{QStringLiteral("code"), QString::fromLatin1(codeName(fault.code))},
                        {QStringLiteral("message"), jsonText(fault.message)},
                        {QStringLiteral("fixable"), fault.fixable()}};
        if (fault.place) {
            one.insert(QStringLiteral("line"), static_cast<qint64>(fault.place->line));
            one.insert(QStringLiteral("column"), static_cast<qint64>(fault.place->column));
        }
        faults.append(one);
    }
    if (!faults.isEmpty())
        object.insert(QStringLiteral("faults"), faults);
    if (!verdict.warnings.empty()) {
        QJsonArray warnings;
        for (const Warning& warning : verdict.warnings)
            warnings.append(warningObject(warning));
        object.insert(QStringLiteral("warnings"), warnings);
    }
    return object;
}

}  // namespace

std::string warningText(const std::string& shownFile, const Warning& warning)
{
    const std::string place = warning.place ? ":" + std::to_string(warning.place->line) + ":" +
                                                  std::to_string(warning.place->column)
                                            : std::string();
    return shownFile + place + (warning.error ? ": error: " : ": warning: ") + escapedSystemText(warning.message) +
           " [" + codeName(warning.code) + "]\n";
}

QJsonObject warningObject(const Warning& warning)
{
    QJsonObject object{{QStringLiteral("code"), QString::fromLatin1(codeName(warning.code))},
                       {QStringLiteral("message"), jsonText(warning.message)}};
    if (warning.error)
        object.insert(QStringLiteral("severity"), QStringLiteral("error"));
    if (warning.place) {
        object.insert(QStringLiteral("line"), static_cast<qint64>(warning.place->line));
        object.insert(QStringLiteral("column"), static_cast<qint64>(warning.place->column));
    }
    return object;
}

const char* resultName(Oskaval::Error result)
{
    const char* const name = oskaval::resultName(result);
    return name != nullptr ? name : "UNKNOWN";
}

std::string verdictText(const DocumentVerdict& verdict, const std::string& indent)
{
    // One string grown in place: a check prints this for every document, and
    // the pieces joined by operator+ cost an allocation each.
    const Fault* const first = verdict.firstFault();
    std::string text;
    text.reserve(indent.size() + static_cast<std::size_t>(verdict.file.size()) +
                 (verdict.record ? verdict.record->applicationId.size() : 0) + (first ? first->message.size() : 0) +
                 64);
    text += indent;
    appendEscapedFileName(text, verdict.file);
    const std::size_t fileLength = text.size() - indent.size();
    if (first && first->place) {
        text += ':';
        text += std::to_string(first->place->line);
        text += ':';
        text += std::to_string(first->place->column);
    }
    text += ": ";
    text += resultName(verdict.result);
    text += ": ";
    if (verdict.record) {
        text += "ApplicationId ";
        // Quoted as the warnings quote it, when it is no UUID.
        appendEscapedText(text, quotedIdentifier(verdict.record->applicationId));
        text += ", VersionNumber ";
        text += std::to_string(verdict.record->versionNumber);
    } else if (first) {
        appendEscapedText(text, first->message);
        text += " [";
        text += codeName(first->code);
        text += ']';
    }
    text += '\n';
    if (first && first->place && !verdict.textWithheld)
        text += excerpt(first->lineText, first->lineColumn, indent);
    // The faults after the first, each on a line of its own as the first.
    for (std::size_t i = 1; i < verdict.faults.size(); ++i) {
        const Fault& fault = verdict.faults[i];
        text += indent;
        text.append(text, indent.size(), fileLength);
        if (fault.place) {
            text += ':';
            text += std::to_string(fault.place->line);
            text += ':';
            text += std::to_string(fault.place->column);
        }
        text += ": ";
        text += resultName(verdict.result);
        text += ": ";
        appendEscapedText(text, fault.message);
        text += " [";
        text += codeName(fault.code);
        text += "]\n";
        if (fault.place && !verdict.textWithheld)
            text += excerpt(fault.lineText, fault.lineColumn, indent);
    }
    if (!verdict.warnings.empty()) {
        const std::string file = text.substr(indent.size(), fileLength);
        for (const Warning& warning : verdict.warnings) {
            text += indent;
            text += warningText(file, warning);
        }
    }
    return text;
}

std::string notFoundJson(const std::string& applicationId, const std::vector<DocumentVerdict>& candidates)
{
    QJsonArray documents;
    for (const DocumentVerdict& verdict : candidates)
        documents.append(verdictObject(verdict));
    const QJsonObject object{{QStringLiteral("applicationId"), jsonText(applicationId)},
                             {QStringLiteral("result"), QString::fromLatin1(resultName(Oskaval::NOT_FOUND))},
                             {QStringLiteral("documents"), documents}};
    return QJsonDocument(object).toJson(QJsonDocument::Indented).toStdString();
}

std::string verdictJson(const DocumentVerdict& verdict)
{
    const QJsonObject object = verdictObject(verdict);
    return arrayElement(object);
}

}  // namespace oskaval::tool
