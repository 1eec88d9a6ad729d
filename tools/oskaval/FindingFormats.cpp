// Findings as gcc lines and GitHub workflow commands, and the names of
// their files.
#include "Findings.h"

#include "Escaping.h"
#include "catalogue/FileNames.h"

#include <QDir>

namespace oskaval::tool {
namespace {

const char* severityWord(Finding::Severity severity)
{
    return severity == Finding::Severity::Error ? "error" : "warning";
}

bool isStandardInputName(const QString& file) { return file == QLatin1String(kStandardInputName); }

// The bytes of a name in UTF-8 where it can be: on Windows names are UTF-16;
// elsewhere they are the system's bytes, which give back a name that does
// not decode as it is.
std::string pathBytes(const QString& name)
{
#ifdef _WIN32
    return name.toUtf8().toStdString();
#else
    return systemFileName(name).toStdString();
#endif
}

// Makes one pass over the input and does not reread its output, so the "%" of an escape is not
// escaped again: "5%" and a line feed give "5%25%0A". With `property` true, "a:b,c" gives
// "a%3Ab%2Cc"; otherwise it stays as it is.
std::string escaped(const std::string& text, bool property)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '%': out += "%25"; break;
        case '\r': out += "%0D"; break;
        case '\n': out += "%0A"; break;
        case ':': out += property ? "%3A" : ":"; break;
        case ',': out += property ? "%2C" : ","; break;
        default: out += c;
        }
    }
    return out;
}

}  // namespace

std::vector<Finding> findingsOf(const DocumentVerdict& verdict)
{
    std::vector<Finding> findings;
    for (const Fault& fault : verdict.faults)
        findings.push_back(
            Finding{verdict.file, Finding::Severity::Error, fault.code, fault.message, fault.place, fault.repair});
    for (const Warning& warning : verdict.warnings)
        findings.push_back(Finding{verdict.file, warning.error ? Finding::Severity::Error : Finding::Severity::Warning,
                                   warning.code, warning.message, warning.place, warning.repair});
    return findings;
}

std::string gccLine(const Finding& finding)
{
    // A finding without a place stands at the start of the file: an editor
    // reads only lines that carry a line and a column.
    const FilePlace place = finding.place ? *finding.place : FilePlace{};
    std::string line = escapedText(systemFileName(finding.file).toStdString());
    line += ":" + std::to_string(place.line) + ":" + std::to_string(place.column);
    return line + ": " + severityWord(finding.severity) + ": " + escapedText(finding.message) + " [" +
           codeName(finding.code) + "]\n";
}

std::string githubEscapedData(const std::string& text) { return escaped(text, false); }

std::string githubEscapedProperty(const std::string& text) { return escaped(text, true); }

std::string githubCommand(const Finding& finding)
{
    std::string properties;
    const auto add = [&properties](const char* name, const std::string& value) {
        properties += (properties.empty() ? " " : ",") + std::string(name) + "=" + githubEscapedProperty(value);
    };
    const ArtifactPath path = artifactPath(finding.file, QDir::currentPath());
    // The name itself, in the command's own escapes, so that the runner reads
    // back the real path (the tool's escapes would name another file).
    if (!path.path.empty())
        add("file", path.path);
    if (finding.place) {
        add("line", std::to_string(finding.place->line));
        add("col", std::to_string(finding.place->utf16Column));
    }
    add("title", codeName(finding.code));
    return "::" + std::string(severityWord(finding.severity)) + properties +
           "::" + githubEscapedData(escapedText(finding.message)) + "\n";
}

ArtifactPath artifactPath(const QString& file, const QString& workingFolder)
{
    if (isStandardInputName(file))
        return ArtifactPath{};
    const QString base = QDir::cleanPath(workingFolder);
    // Cleaning comes before the prefix test, as ".." could otherwise lead out of the folder
    // unnoticed: "../b.xml" in "/srv/a" becomes "/srv/b.xml", which is not below it.
    const QString absolute = QDir::cleanPath(QDir::isAbsolutePath(file) ? file : base + QLatin1Char('/') + file);
    // The closing "/" keeps "/srv/ab/x.xml" from counting as below "/srv/a". The root folder
    // already ends in one.
    const QString prefix = base.endsWith(QLatin1Char('/')) ? base : base + QLatin1Char('/');
    if (absolute.startsWith(prefix) && absolute.size() > prefix.size())
        return ArtifactPath{pathBytes(absolute.mid(prefix.size())), true};
    return ArtifactPath{pathBytes(absolute), false};
}

std::string artifactUri(const ArtifactPath& path)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string uri;
    // A path that starts with "/" brings the third slash itself; one such as "C:/a.xml" needs it
    // added.
    if (!path.relative)
        uri = path.path.rfind('/', 0) == 0 ? "file://" : "file:///";
    for (const char c : path.path) {
        // Unsigned, as a negative char would index `hex` out of range: byte 0xC3 gives 12 and 3,
        // so "%C3".
        const auto byte = static_cast<unsigned char>(c);
        const bool unreserved = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                                (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' ||
                                byte == '~' || byte == '/';
        // A drive's colon stays as file URIs write it (file:///C:/...).
        const bool driveColon = !path.relative && byte == ':' && uri.size() == 9;
        if (unreserved || driveColon)
            uri += c;
        else
            uri += std::string("%") + hex[byte >> 4] + hex[byte & 0x0F];
    }
    return uri;
}

QString manualEntryOf(const char* code)
{
    return QString::fromLatin1(OSKAVAL_MANUAL_URI) + QLatin1Char('#') + QString::fromLatin1(code);
}

}  // namespace oskaval::tool
