// check's reports for a person and for scripts: text and JSON.
#include "TextSinks.h"

#include "Escaping.h"
#include "Printing.h"

#include <QJsonArray>
#include <QJsonObject>

namespace oskaval::tool {
namespace {

class TextSink : public ReportSink {
public:
    std::string verdict(const DocumentVerdict& verdict) override { return verdictText(verdict); }
    std::string alone(const std::string& name, const Warning& warning) override
    {
        return warningText(escapedSystemText(name), warning);
    }
    // Worded as a document that is not taken: the result, its message and code.
    std::string walkFailed(const std::string& name, const Warning& failure) override
    {
        return escapedSystemText(name) + ": " + resultName(Oskaval::LOAD_FAILED) + ": " + escapedText(failure.message) +
               " [" + codeName(failure.code) + "]\n";
    }
    std::string end(const RunOutcome& outcome) override { return outcome.summary + "\n"; }
    bool summaryOnStandardError() const override { return false; }
    std::string messagePart(const std::string& text) const override { return escapedSystemText(text); }
};

// One array of objects, written as they come.
class JsonSink : public ReportSink {
public:
    std::string begin() override { return "["; }
    std::string verdict(const DocumentVerdict& verdict) override { return separator() + verdictJson(verdict); }
    std::string alone(const std::string& name, const Warning& warning) override
    {
        return separator() +
               arrayElement(QJsonObject{{QStringLiteral("file"), jsonSystemText(name)},
                                        {QStringLiteral("warnings"), QJsonArray{warningObject(warning)}}});
    }
    std::string walkFailed(const std::string& name, const Warning& failure) override
    {
        return separator() + arrayElement(QJsonObject{
                                 {QStringLiteral("file"), jsonSystemText(name)},
                                 {QStringLiteral("result"), QString::fromLatin1(resultName(Oskaval::LOAD_FAILED))},
                                 {QStringLiteral("code"), QString::fromLatin1(codeName(failure.code))},
                                 {QStringLiteral("message"), jsonText(failure.message)}});
    }
    std::string end(const RunOutcome&) override { return "\n]\n"; }
    std::string messagePart(const std::string& text) const override { return jsonStringContents(text); }

private:
    std::string separator() { return m_elements++ == 0 ? "\n" : ",\n"; }
    std::size_t m_elements = 0;
};

}  // namespace

std::unique_ptr<ReportSink> makeTextSink() { return std::make_unique<TextSink>(); }

std::unique_ptr<ReportSink> makeJsonSink() { return std::make_unique<JsonSink>(); }

}  // namespace oskaval::tool
