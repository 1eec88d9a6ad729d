// Fuzz target: check's findings in the formats that CI pipelines and
// editors read (Findings.h, SarifLog.h), for any file name, message and
// place, and any of the tool's codes. A gcc line and a workflow command are
// one line each (a gcc line with no control character but its line end); a
// workflow command's escaping reads back to the text; a file's URI holds
// only unreserved characters, "/", ":" and escapes, and reads back to its
// path; a SARIF log is JSON and each result one object of the finding's
// rule. Anything else aborts.
#include "Findings.h"
#include "SarifLog.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>

namespace {

using oskaval::tool::Finding;

[[noreturn]] void unexpected(const char* what, const std::string& text)
{
    std::fprintf(stderr, "finding formats: %s: %s\n", what, text.c_str());
    std::abort();
}

// The next field of the input: up to the next NUL byte, or the rest.
std::string field(const std::string& input, std::size_t& at)
{
    const std::size_t end = std::min(input.find('\0', at), input.size());
    std::string out = input.substr(at, end - at);
    at = end < input.size() ? end + 1 : end;
    return out;
}

// A line ends once, at its end; with `escaped`, it holds no control
// character either (a workflow command names its file in the command's
// own escapes alone, which leave other control characters as they are).
void expectOneLine(const char* format, const std::string& line, bool escaped)
{
    if (line.empty() || line.back() != '\n')
        unexpected(format, "no line end: " + line);
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(line[i]);
        if (c == '\n' || c == '\r' || (escaped && (c < 0x20 || c == 0x7F)))
            unexpected(format, "a control character: " + line);
    }
}

int hexValue(char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; }

std::string percentDecoded(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::size_t at = 0;
    const std::string file = field(input, at);
    Finding finding;
    finding.file = QString::fromUtf8(file.data(), static_cast<int>(file.size()));
    // A code is a row of the fault table, never text from outside.
    const std::string codeField = field(input, at);
    finding.code = static_cast<oskaval::FaultCode>(codeField.size() % oskaval::kFaultCodes);
    finding.message = field(input, at);
    const std::string numbers = field(input, at);
    finding.severity = numbers.size() % 2 == 0 ? Finding::Severity::Error : Finding::Severity::Warning;
    if (numbers.size() >= 2)
        finding.place = oskaval::FilePlace{static_cast<unsigned char>(numbers[0]) + 1ul,
                                           static_cast<unsigned char>(numbers[1]) + 1ul,
                                           static_cast<unsigned char>(numbers[1]) / 2 + 1ul};

    expectOneLine("gcc", oskaval::tool::gccLine(finding), true);
    expectOneLine("github", oskaval::tool::githubCommand(finding), false);
    for (const std::string& text : {finding.message, file}) {
        if (percentDecoded(oskaval::tool::githubEscapedProperty(text)) != text)
            unexpected("github property", text);
        if (percentDecoded(oskaval::tool::githubEscapedData(text)) != text)
            unexpected("github data", text);
    }

    const QString workingFolder = QStringLiteral("/work/folder");
    const oskaval::tool::ArtifactPath path = oskaval::tool::artifactPath(finding.file, workingFolder);
    const std::string uri = oskaval::tool::artifactUri(path);
    for (const char c : uri) {
        const bool unreserved = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '.' || c == '_' || c == '~';
        if (!unreserved && c != '/' && c != '%' && c != ':')
            unexpected("uri", uri);
    }
    const std::string filePrefix = "file://";
    const std::string uriPath = uri.compare(0, filePrefix.size(), filePrefix) == 0 ? uri.substr(filePrefix.size())
                                                                                   : uri;
    if (!path.path.empty() && percentDecoded(uriPath) != path.path && percentDecoded(uriPath) != "/" + path.path)
        unexpected("uri does not read back", uri + " for " + path.path);

    // One log for every input (its head names every rule, which costs more
    // to make than all the rest): the whole log is JSON once, and each
    // result, after its separator, is one JSON object of the finding's rule.
    static oskaval::tool::SarifLog log("1.0.0", workingFolder);
    static const bool whole = [&] {
        const std::string text = log.begin() + log.result(finding) + log.end(0, {});
        QJsonParseError error{};
        const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(text), &error);
        if (error.error != QJsonParseError::NoError || !document.isObject())
            unexpected("sarif is no JSON", text);
        return true;
    }();
    (void)whole;
    std::string result = log.result(finding);
    result.erase(0, result.find('{'));
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(result), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject() ||
        document.object().value(QStringLiteral("ruleId")).toString().toStdString() != oskaval::codeName(finding.code))
        unexpected("a sarif result", result);
    return 0;
}
