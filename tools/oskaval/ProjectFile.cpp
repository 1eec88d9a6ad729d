// Finding and reading a project's .oskaval file.
#include "ProjectFile.h"

#include "catalogue/Faults.h"
#include "Escaping.h"
#include "catalogue/FileNames.h"

#include "ConfigurationFile.h"
#include "IniText.h"

#include <QDir>
#include <QFileInfo>

namespace oskaval::tool {

const char kProjectFileName[] = ".oskaval";

namespace {

const char kCheckSection[] = "check";
const char kPathSectionPrefix[] = "path:";

std::string quoted(const std::string& text) { return "'" + escapedText(text) + "'"; }

// The codes of a value "a, b": each must be a warning's. Returns the error,
// or an empty text.
std::string readCodes(const std::string& key, const std::string& value, std::set<FaultCode>& codes)
{
    for (const QString& part : QString::fromStdString(value).split(QLatin1Char(','))) {
        const std::string code = part.trimmed().toStdString();
        const FaultEntry* const entry = findFault(code);
        if (!entry)
            return key + ": " + quoted(code) + " is not a code of oskaval; 'oskaval explain' lists every code";
        if (entry->severity != Severity::Warning)
            return key + ": " + quoted(code) + " is not the code of a warning; only warnings can be " +
                   (key.size() >= 5 && key.compare(key.size() - 5, 5, "error") == 0 ? "made errors" : "ignored");
        codes.insert(entry->id);
    }
    return std::string();
}

// "true" or "false", in any case.
std::optional<bool> readBoolean(const std::string& value)
{
    const QString text = QString::fromStdString(value).trimmed().toLower();
    if (text == QLatin1String("true"))
        return true;
    if (text == QLatin1String("false"))
        return false;
    return std::nullopt;
}

// A pattern over the files below `folder` (absolute), as a pattern over
// their absolute, clean paths.
QRegularExpression pathPattern(const QString& folder, const QString& glob)
{
    const QString base = QDir::cleanPath(folder);
    const QString absolute = QDir::cleanPath(base + QLatin1Char('/') + glob);
    return QRegularExpression(QRegularExpression::wildcardToRegularExpression(absolute));
}

// Reads one key of the file into `settings`; returns the error, or an
// empty text.
std::string readSetting(const std::string& key, const std::string& value, const QString& folder,
                        ProjectSettings& settings)
{
    const std::size_t slash = key.rfind('/');
    const std::string section = slash == std::string::npos ? std::string() : key.substr(0, slash);
    const std::string name = slash == std::string::npos ? key : key.substr(slash + 1);
    if (section == kCheckSection) {
        if (name == "var-path") {
            if (value.empty())
                return "[check] var-path is empty";
            // Named from the working folder, as --var-path would name it, so
            // that check names the documents as it does for --var-path.
            const QString absolute = QDir::cleanPath(
                QDir(folder).absoluteFilePath(argumentFromSystem(QByteArray::fromStdString(value))));
            settings.varPath = QDir::current().relativeFilePath(absolute);
            // QtCore names a folder above as "../": the catalogue adds its
            // own "/".
            while (settings.varPath->size() > 1 && settings.varPath->endsWith(QLatin1Char('/')))
                settings.varPath->chop(1);
            if (settings.varPath->isEmpty())
                settings.varPath = QStringLiteral(".");
            return std::string();
        }
        if (name == "strict") {
            const std::optional<bool> strict = readBoolean(value);
            if (!strict)
                return "[check] strict takes true or false, not " + quoted(value);
            settings.strict = *strict;
            return std::string();
        }
        if (name == "ignore")
            return readCodes("[check] ignore", value, settings.ignored);
        if (name == "error")
            return readCodes("[check] error", value, settings.errors);
        return "[check] " + quoted(name) + " is not a setting; [check] takes var-path, strict, ignore and error";
    }
    if (section.rfind(kPathSectionPrefix, 0) == 0 && section.size() > sizeof kPathSectionPrefix - 1) {
        if (name != "ignore")
            return "[" + escapedText(section) + "] " + quoted(name) +
                   " is not a setting; a [path:GLOB] section takes ignore";
        const QString glob = QString::fromStdString(section.substr(sizeof kPathSectionPrefix - 1));
        PathIgnore rule{pathPattern(folder, glob), {}};
        if (std::string error = readCodes("[" + escapedText(section) + "] ignore", value, rule.ignored); !error.empty())
            return error;
        settings.pathIgnores.push_back(std::move(rule));
        return std::string();
    }
    return quoted(key) + " is no setting of a section oskaval knows; the sections are [check] and [path:GLOB]";
}

// Returns the number of the last line of `text` that sets `key`
// ("section/name", as the INI reader names it): the value that was read.
// 0 when none is found (a key spelt with escapes, a line joined to the one
// before).
std::size_t lineOfKey(const std::string& text, const std::string& key)
{
    std::size_t found = 0;
    std::string section;
    std::size_t number = 0;
    for (std::size_t start = 0; start <= text.size(); ++number) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const QString line = QString::fromStdString(text.substr(start, end - start)).trimmed();
        start = end + 1;
        if (line.startsWith(QLatin1Char('['))) {
            section = line.mid(1, line.indexOf(QLatin1Char(']')) - 1).toStdString();
            if (section == "General")
                section.clear();
            continue;
        }
        const int equals = line.indexOf(QLatin1Char('='));
        if (equals <= 0 || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
            continue;
        const std::string name = line.left(equals).trimmed().toStdString();
        if ((section.empty() ? name : section + "/" + name) == key)
            found = number + 1;
    }
    return found;
}

}  // namespace

std::optional<QString> findProjectFile(const QString& folder)
{
    QDir dir(QDir::cleanPath(folder));
    for (;;) {
        const QFileInfo candidate(dir.filePath(QString::fromLatin1(kProjectFileName)));
        if (candidate.isFile())
            return candidate.absoluteFilePath();
        if (!dir.cdUp())
            return std::nullopt;
    }
}

ProjectFile readProjectFile(const QString& path)
{
    const std::string shown = escapedSystemText(systemFileName(path).toStdString());
    const suite_configuration::ConfigurationText text = suite_configuration::readConfigurationText(
        path, systemFileName(path).toStdString());
    if (!text.read)
        return ProjectFile{std::nullopt, "oskaval: " + escapedSystemText(text.reason)};
    const suite_configuration::IniValues values = suite_configuration::parseIniText(text.text.toStdString());
    if (!values.parsed)
        return ProjectFile{std::nullopt, "oskaval: " + shown + ": " + escapedText(values.error)};
    ProjectSettings settings;
    settings.file = QFileInfo(path).absoluteFilePath();
    const QString folder = QFileInfo(settings.file).absolutePath();
    // Of several faults, the one on the earliest line is told.
    std::size_t faultLine = 0;
    std::string fault;
    const std::string fileText = text.text.toStdString();
    for (const auto& [key, value] : values.values)
        if (std::string error = readSetting(key, value, folder, settings); !error.empty()) {
            const std::size_t line = lineOfKey(fileText, key);
            if (fault.empty() || (line != 0 && (faultLine == 0 || line < faultLine))) {
                faultLine = line;
                fault = std::move(error);
            }
        }
    if (!fault.empty())
        return ProjectFile{std::nullopt, "oskaval: " + shown + ": " +
                                             (faultLine != 0 ? "line " + std::to_string(faultLine) + ": " : "") +
                                             fault};
    return ProjectFile{std::move(settings), std::string()};
}

Invocation mergeProjectSettings(const Invocation& invocation, const ProjectSettings& settings)
{
    Invocation merged = invocation;
    if (!merged.varPath && !merged.config && settings.varPath)
        merged.varPath = settings.varPath;
    merged.strict = merged.strict || settings.strict;
    merged.ignored.insert(settings.ignored.begin(), settings.ignored.end());
    merged.errors.insert(settings.errors.begin(), settings.errors.end());
    merged.pathIgnores.insert(merged.pathIgnores.end(), settings.pathIgnores.begin(), settings.pathIgnores.end());
    return merged;
}

ProjectInvocation withProjectFile(const Invocation& invocation)
{
    if (invocation.noConfig)
        return ProjectInvocation{invocation, std::string()};
    const std::optional<QString> projectFile = findProjectFile(QDir::currentPath());
    if (!projectFile)
        return ProjectInvocation{invocation, std::string()};
    const ProjectFile project = readProjectFile(*projectFile);
    if (!project.settings)
        return ProjectInvocation{std::nullopt, project.error};
    return ProjectInvocation{mergeProjectSettings(invocation, *project.settings), std::string()};
}

}  // namespace oskaval::tool
