// Writing check's findings as a GitLab Code Quality report.
#include "GitlabReport.h"

#include "catalogue/Faults.h"
#include "Escaping.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>

namespace oskaval::tool {
namespace {

const char* severityOf(const Finding& finding)
{
    if (finding.severity == Finding::Severity::Warning)
        return "minor";
    return faultEntry(finding.code).severity == Severity::WalkFailure ? "critical" : "major";
}

// The path as the report names it: relative where the file lies below the
// working folder, standard input by its name.
std::string reportPath(const Finding& finding, const QString& workingFolder)
{
    const ArtifactPath path = artifactPath(finding.file, workingFolder);
    return path.path.empty() ? std::string(kStandardInputName) : path.path;
}

}  // namespace

std::string GitlabReport::fingerprint(const std::string& path, const std::string& code, const std::string& message,
                                      std::size_t repeat)
{
    // Each part ends with a NUL, which none holds, so that no two lists of
    // parts give the same bytes.
    std::string key = path + '\0' + code + '\0' + message + '\0';
    if (repeat > 0)
        key += std::to_string(repeat) + '\0';
    return QCryptographicHash::hash(QByteArray::fromStdString(key), QCryptographicHash::Md5).toHex().toStdString();
}

std::string GitlabReport::issue(const Finding& finding)
{
    const std::string path = reportPath(finding, m_workingFolder);
    std::string message = finding.message;
    if (!m_markerPrefix.empty())
        for (std::size_t at = message.find(m_markerPrefix); at != std::string::npos;
             at = message.find(m_markerPrefix, at))
            message.erase(at, m_markerSize);
    const std::string code = codeName(finding.code);
    std::size_t& repeat = m_seen[path + '\0' + code + '\0' + message];
    const QJsonObject issue{
        {QStringLiteral("description"), QString::fromStdString(finding.message)},
        {QStringLiteral("check_name"), QString::fromStdString(code)},
        {QStringLiteral("fingerprint"), QString::fromStdString(fingerprint(path, code, message, repeat++))},
        {QStringLiteral("severity"), QString::fromLatin1(severityOf(finding))},
        {QStringLiteral("location"),
         QJsonObject{
             {QStringLiteral("path"), jsonText(path)},
             {QStringLiteral("lines"),
              QJsonObject{{QStringLiteral("begin"), static_cast<qint64>(finding.place ? finding.place->line : 1)}}}}},
    };
    return (m_issues++ == 0 ? "\n" : ",\n") + QJsonDocument(issue).toJson(QJsonDocument::Compact).toStdString();
}

}  // namespace oskaval::tool
