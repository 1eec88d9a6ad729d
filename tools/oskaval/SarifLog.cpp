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

QString qText(const std::string& text) { return QString::fromStdString(text); }

QJsonObject textObject(const std::string& text) { return QJsonObject{{QStringLiteral("text"), qText(text)}}; }

const char* levelOfKind(const char* kind) { return std::string(kind) == "warning" ? "warning" : "error"; }

// The first sentence of a code's entry, for the rule's short description.
std::string firstSentence(const std::string& entry)
{
    const std::size_t stop = entry.find(". ");
    return stop == std::string::npos ? entry : entry.substr(0, stop + 1);
}

QJsonArray rules()
{
    QJsonArray rules;
    for (const CodeEntry& entry : codeTable())
        rules.append(QJsonObject{
            {QStringLiteral("id"), QString::fromLatin1(entry.code)},
            {QStringLiteral("shortDescription"), textObject(firstSentence(entry.entry))},
            {QStringLiteral("fullDescription"), textObject(entry.entry)},
            {QStringLiteral("help"), textObject(std::string("oskaval explain ") + entry.code + ": " + entry.entry)},
            {QStringLiteral("defaultConfiguration"),
             QJsonObject{{QStringLiteral("level"), QString::fromLatin1(levelOfKind(entry.kind))}}},
            {QStringLiteral("properties"), QJsonObject{{QStringLiteral("kind"), QString::fromLatin1(entry.kind)}}},
        });
    return rules;
}

int ruleIndex(const std::string& code)
{
    const std::vector<CodeEntry>& table = codeTable();
    for (std::size_t i = 0; i < table.size(); ++i)
        if (code == table[i].code)
            return static_cast<int>(i);
    return -1;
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
                             {QStringLiteral("semanticVersion"), qText(toolVersion)},
                             {QStringLiteral("rules"), rules()}};
    const QJsonObject run{
        {QStringLiteral("tool"), QJsonObject{{QStringLiteral("driver"), driver}}},
        {QStringLiteral("columnKind"), QStringLiteral("utf16CodeUnits")},
        {QStringLiteral("originalUriBaseIds"),
         QJsonObject{{QString::fromLatin1(kSourceRoot), QJsonObject{{QStringLiteral("uri"), baseUri(workingFolder)}}}}},
        {QStringLiteral("results"), QJsonArray()},
    };
    const QJsonObject log{{QStringLiteral("$schema"), QString::fromLatin1(kSchema)},
                          {QStringLiteral("version"), QStringLiteral("2.1.0")},
                          {QStringLiteral("runs"), QJsonArray{run}}};
    // Cut where the results go, so that they are written as they come.
    const std::string whole = QJsonDocument(log).toJson(QJsonDocument::Compact).toStdString();
    static const char kEmptyResults[] = "\"results\":[]";
    const std::size_t cut = whole.find(kEmptyResults);
    if (cut == std::string::npos)
        throw std::logic_error("the SARIF log has no place for its results");
    m_begin = whole.substr(0, cut) + "\"results\":[\n";
    m_end = "\n" + whole.substr(cut + sizeof kEmptyResults - 2) + "\n";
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
        {QStringLiteral("ruleId"), qText(finding.code)},
        {QStringLiteral("level"), finding.severity == Finding::Severity::Error ? QStringLiteral("error")
                                                                               : QStringLiteral("warning")},
        {QStringLiteral("message"), textObject(finding.message)},
        {QStringLiteral("locations"), QJsonArray{QJsonObject{{QStringLiteral("physicalLocation"), location}}}},
    };
    if (const int index = ruleIndex(finding.code); index >= 0)
        result.insert(QStringLiteral("ruleIndex"), index);
    const std::string text = QJsonDocument(result).toJson(QJsonDocument::Compact).toStdString();
    return (m_results++ == 0 ? "" : ",\n") + text;
}

}  // namespace oskaval::tool
