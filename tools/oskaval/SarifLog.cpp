// Writing check's findings as a SARIF 2.1.0 log.
#include "SarifLog.h"

#include "catalogue/Faults.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <stdexcept>

namespace oskaval::tool {
namespace {

const char kSchema[] = "https://json.schemastore.org/sarif-2.1.0.json";
const char kSourceRoot[] = "%SRCROOT%";
// Where the project publishes the manual, oskaval(1) (a build may name
// another place); a code's entry is the fragment of its name.
const char kManualUri[] = OSKAVAL_MANUAL_URI;

QString qText(const std::string& text) { return QString::fromStdString(text); }

QJsonObject textObject(const std::string& text) { return QJsonObject{{QStringLiteral("text"), qText(text)}}; }

// Compares the contents, since == on two char pointers would compare addresses. A kind other than
// "warning" counts as an error.
const char* levelOfKind(const char* kind) { return std::string(kind) == "warning" ? "warning" : "error"; }

// The first sentence of a code's entry, for the rule's short description.
std::string firstSentence(const std::string& entry)
{
    // The full stop is kept and the blank dropped: in "Bad tag. Remove it." the stop is at 7, so
    // the first 8 characters remain.
    const std::size_t stop = entry.find(". ");
    return stop == std::string::npos ? entry : entry.substr(0, stop + 1);
}

// The object's text without its last "}", for members to follow.
std::string withoutClosingBrace(const std::string& object)
{
    if (object.empty() || object.back() != '}')
        throw std::logic_error("a JSON object's text does not end with }");
    return object.substr(0, object.size() - 1);
}

// The tool's version in SemVer's form: its fourth part, the build number, as
// build metadata ("1.1.1.485" is "1.1.1+485").
std::string semanticVersion(const std::string& version)
{
    std::size_t dots = 0;
    for (std::size_t i = 0; i < version.size(); ++i)
        if (version[i] == '.' && ++dots == 3)
            return version.substr(0, i) + "+" + version.substr(i + 1);
    return version;
}

// The code's name as SARIF's rule names read: "misnamed-file" is
// "MisnamedFile".
QString ruleName(const char* code)
{
    QString name;
    bool upper = true;
    for (const char* c = code; *c != '\0'; ++c) {
        if (*c == '-') {
            upper = true;
            continue;
        }
        name += upper ? QChar(QLatin1Char(*c)).toUpper() : QChar(QLatin1Char(*c));
        upper = false;
    }
    return name;
}

QJsonArray rules()
{
    QJsonArray rules;
    for (const FaultEntry& entry : faultTable())
        rules.append(QJsonObject{
            {QStringLiteral("id"), QString::fromLatin1(entry.code)},
            {QStringLiteral("name"), ruleName(entry.code)},
            {QStringLiteral("helpUri"), manualEntryOf(entry.code)},
            {QStringLiteral("shortDescription"), textObject(firstSentence(entry.entry))},
            {QStringLiteral("fullDescription"), textObject(faultExplanation(entry))},
            {QStringLiteral("help"), textObject(std::string("oskaval explain ") + entry.code + ": " + entry.entry)},
            {QStringLiteral("defaultConfiguration"),
             QJsonObject{{QStringLiteral("level"), QString::fromLatin1(levelOfKind(faultKind(entry)))}}},
            {QStringLiteral("properties"),
             QJsonObject{{QStringLiteral("kind"), QString::fromLatin1(faultKind(entry))}}},
        });
    return rules;
}

// The SARIF fix of a repair's edits in the file at `artifact`: each edit a
// replacement of a byte range. A rename has no form in SARIF's changes.
QJsonObject fixOf(const Repair& repair, const QJsonObject& artifact)
{
    QJsonArray replacements;
    for (const Edit& edit : repair.edits) {
        QJsonObject replacement{{QStringLiteral("deletedRegion"),
                                 QJsonObject{{QStringLiteral("byteOffset"), static_cast<qint64>(edit.offset)},
                                             {QStringLiteral("byteLength"), static_cast<qint64>(edit.length)}}}};
        if (!edit.replacement.empty()) {
            const QByteArray bytes = QByteArray::fromStdString(edit.replacement);
            // Text where it is UTF-8 (all but a conversion's bytes are ASCII).
            if (QString::fromUtf8(bytes).toUtf8() == bytes)
                replacement.insert(QStringLiteral("insertedContent"), textObject(edit.replacement));
            else
                replacement.insert(QStringLiteral("insertedContent"),
                                   QJsonObject{{QStringLiteral("binary"), QString::fromLatin1(bytes.toBase64())}});
        }
        replacements.append(replacement);
    }
    return QJsonObject{
        {QStringLiteral("description"), textObject(repair.description)},
        {QStringLiteral("artifactChanges"), QJsonArray{QJsonObject{{QStringLiteral("artifactLocation"), artifact},
                                                                   {QStringLiteral("replacements"), replacements}}}},
    };
}

// The URI of the working folder, ending with "/" as a base URI must.
QString baseUri(const QString& workingFolder)
{
    std::string uri = artifactUri(artifactPath(workingFolder, workingFolder));
    if (uri.empty() || uri.back() != '/')
        uri += '/';
    return qText(uri);
}

}  // namespace

SarifLog::SarifLog(const std::string& toolVersion, const QString& workingFolder) : m_workingFolder(workingFolder)
{
    const QJsonObject driver{{QStringLiteral("name"), QStringLiteral("oskaval")},
                             {QStringLiteral("version"), qText(toolVersion)},
                             {QStringLiteral("semanticVersion"), qText(semanticVersion(toolVersion))},
                             {QStringLiteral("informationUri"), QString::fromLatin1(kManualUri)},
                             {QStringLiteral("rules"), rules()}};
    const QJsonObject run{
        {QStringLiteral("tool"), QJsonObject{{QStringLiteral("driver"), driver}}},
        {QStringLiteral("columnKind"), QStringLiteral("utf16CodeUnits")},
        {QStringLiteral("originalUriBaseIds"),
         QJsonObject{{QString::fromLatin1(kSourceRoot), QJsonObject{{QStringLiteral("uri"), baseUri(workingFolder)}}}}},
    };
    // Written by hand around the run's members, so that the results come as
    // they are made and the invocation, which says how the run ended, after
    // them.
    m_begin = std::string("{\"$schema\":\"") + kSchema + "\",\"version\":\"2.1.0\",\"runs\":[" +
              withoutClosingBrace(QJsonDocument(run).toJson(QJsonDocument::Compact).toStdString()) + ",\"results\":[\n";
}

std::string SarifLog::end(int exitCode, const std::vector<RunFailure>& failures) const
{
    QJsonArray notifications;
    for (const RunFailure& failure : failures) {
        QJsonObject notification{{QStringLiteral("level"), QStringLiteral("error")},
                                 {QStringLiteral("message"), textObject(failure.message)}};
        if (failure.code)
            notification.insert(QStringLiteral("descriptor"),
                                QJsonObject{{QStringLiteral("id"), QString::fromLatin1(codeName(*failure.code))}});
        notifications.append(notification);
    }
    QJsonObject invocation{{QStringLiteral("executionSuccessful"), failures.empty()},
                           {QStringLiteral("exitCode"), exitCode}};
    if (!notifications.isEmpty())
        invocation.insert(QStringLiteral("toolExecutionNotifications"), notifications);
    return "\n],\"invocations\":[" + QJsonDocument(invocation).toJson(QJsonDocument::Compact).toStdString() + "]}]}\n";
}

std::string SarifLog::result(const Finding& finding)
{
    QJsonObject artifact;
    const ArtifactPath path = artifactPath(finding.file, m_workingFolder);
    if (path.path.empty()) {
        artifact.insert(QStringLiteral("description"), textObject("standard input"));
    } else {
        artifact.insert(QStringLiteral("uri"), qText(artifactUri(path)));
        if (path.relative)
            artifact.insert(QStringLiteral("uriBaseId"), QString::fromLatin1(kSourceRoot));
    }
    QJsonObject location{{QStringLiteral("artifactLocation"), artifact}};
    if (finding.place)
        location.insert(QStringLiteral("region"),
                        QJsonObject{{QStringLiteral("startLine"), static_cast<qint64>(finding.place->line)},
                                    {QStringLiteral("startColumn"), static_cast<qint64>(finding.place->utf16Column)}});
    QJsonObject result{
        {QStringLiteral("ruleId"), QString::fromLatin1(codeName(finding.code))},
        {QStringLiteral("level"),
         finding.severity == Finding::Severity::Error ? QStringLiteral("error") : QStringLiteral("warning")},
        {QStringLiteral("message"), textObject(finding.message)},
        {QStringLiteral("locations"), QJsonArray{QJsonObject{{QStringLiteral("physicalLocation"), location}}}},
    };
    // The rules are the fault table's rows, in its order.
    result.insert(QStringLiteral("ruleIndex"), static_cast<int>(finding.code));
    // Standard input has no file to change.
    if (finding.repair && !finding.repair->edits.empty() && !path.path.empty())
        result.insert(QStringLiteral("fixes"), QJsonArray{fixOf(*finding.repair, artifact)});
    const std::string text = QJsonDocument(result).toJson(QJsonDocument::Compact).toStdString();
    return (m_results++ == 0 ? "" : ",\n") + text;
}

}  // namespace oskaval::tool
