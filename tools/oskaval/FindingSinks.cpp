// check's reports for CI pipelines and editors, made of findings alone:
// gcc lines, GitHub workflow commands, SARIF and GitLab Code Quality.
#include "catalogue/FileNames.h"
#include "Findings.h"
#include "Escaping.h"
#include "GitlabReport.h"
#include "Printing.h"
#include "ReportSink.h"
#include "SarifLog.h"
#include "TextSinks.h"

#include <QByteArray>

namespace oskaval::tool {
namespace {

// A sink that writes each finding of a verdict (a document taken without a
// warning gives none) and of a name on its own.
class FindingSink : public ReportSink {
public:
    std::string verdict(const DocumentVerdict& verdict) override
    {
        std::string text;
        for (const Finding& one : findingsOf(verdict))
            text += finding(one);
        return text;
    }
    std::string alone(const std::string& name, const Warning& warning) override
    {
        return finding(Finding{argumentFromSystem(QByteArray::fromStdString(name)), Finding::Severity::Warning,
                               warning.code, warning.message, warning.place});
    }
    std::string walkFailed(const std::string& name, const Warning& failure) override
    {
        return finding(Finding{argumentFromSystem(QByteArray::fromStdString(name)), Finding::Severity::Error,
                               failure.code, failure.message, failure.place});
    }
    std::string end(const RunOutcome&) override { return std::string(); }

protected:
    // Returns the text of one finding.
    virtual std::string finding(const Finding& finding) = 0;
};

class GccSink : public FindingSink {
public:
    std::string messagePart(const std::string& text) const override { return escapedText(text); }

private:
    std::string finding(const Finding& finding) override { return gccLine(finding); }
};

class GithubSink : public FindingSink {
public:
    std::string messagePart(const std::string& text) const override { return githubEscapedData(escapedText(text)); }

private:
    std::string finding(const Finding& finding) override { return githubCommand(finding); }
};

class SarifSink : public FindingSink {
public:
    explicit SarifSink(const QString& workingFolder) : m_log(OSKAVAL_TOOL_VERSION, workingFolder) {}
    std::string begin() override { return m_log.begin(); }
    std::string end(const RunOutcome& outcome) override { return m_log.end(outcome.exitStatus, outcome.failures); }
    std::string failedRun(const RunOutcome& outcome) override { return begin() + end(outcome); }
    std::string messagePart(const std::string& text) const override { return jsonStringContents(text); }

private:
    std::string finding(const Finding& finding) override { return m_log.result(finding); }
    SarifLog m_log;
};

class GitlabSink : public FindingSink {
public:
    explicit GitlabSink(const QString& workingFolder) : m_report(workingFolder) {}
    std::string begin() override { return GitlabReport::begin(); }
    std::string end(const RunOutcome&) override { return GitlabReport::end(); }
    // An empty report, which GitLab reads as one without findings: the
    // job's status says that the run failed.
    std::string failedRun(const RunOutcome& outcome) override { return begin() + end(outcome); }
    std::string messagePart(const std::string& text) const override { return jsonStringContents(text); }
    // A fingerprint is made of the message without its marker, which is
    // new in every run.
    void holding(const std::string& markerPrefix, std::size_t markerSize) override
    {
        m_report.leaveOut(markerPrefix, markerSize);
    }

private:
    std::string finding(const Finding& finding) override { return m_report.issue(finding); }
    GitlabReport m_report;
};

}  // namespace

std::unique_ptr<ReportSink> makeReportSink(Invocation::Format format, const QString& workingFolder)
{
    switch (format) {
    case Invocation::Format::Text: return makeTextSink();
    case Invocation::Format::Json: return makeJsonSink();
    case Invocation::Format::Gcc: return std::make_unique<GccSink>();
    case Invocation::Format::Github: return std::make_unique<GithubSink>();
    case Invocation::Format::Sarif: return std::make_unique<SarifSink>(workingFolder);
    case Invocation::Format::Gitlab: return std::make_unique<GitlabSink>(workingFolder);
    }
    return makeTextSink();
}

}  // namespace oskaval::tool
