// The installed bin/oskaval's reports as CI systems and editors take them:
// several reports of one run (--output), gcc lines that every editor reads,
// GitHub's file property, GitLab's Code Quality report, SARIF of a run that
// failed, standard input judged as a file of the catalogue, and the
// project file .oskaval.
#include "OfferingText.h"
#include "TempFolder.h"
#include "ToolRun.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string kIdA = "3f2b8c1e-6d4a-4e9b-a7c2-1b5e9d0f4a38";
const std::string kIdB = "8a41d6f0-2c7e-4b13-9e58-c0d3a7b6e912";
const std::string kIdC = "c59e0a7d-41b8-4f26-8d3c-6e2f9b1a0c75";

// A report's text as the tests read the tool's output (ToolRun.h): on
// Windows without the CR of each CR LF.
std::string readFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream read;
    read << file.rdbuf();
    std::string text = read.str();
#ifdef _WIN32
    for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at))
        text.erase(at, 1);
#endif
    return text;
}

// A catalogue with a finding of each kind: a document refused with a
// place, a misnamed one, one whose name the walk passes over, one taken
// cleanly, and one more that binds the misnamed one's ApplicationId, whose
// warning waits for the end of the walk to say which a lookup returns.
void writeCatalogue(const TempFolder& var)
{
    var.write("updateinfo/" + kIdA + ".xml", offeringDocument(kIdA, 1));
    var.write("updateinfo/" + kIdB + ".xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + offeringBody(kIdB, "2"));
    var.write("updateinfo/m.xml", offeringDocument(kIdC, 3));
    var.write("updateinfo/z/copy.xml", offeringDocument(kIdC, 5));
    var.write("updateinfo/old/" + kIdC + ".xml.bak", offeringDocument(kIdC, 4));
}

class ToolReportTest : public testing::Test {
protected:
    ToolReportTest() { writeCatalogue(m_var); }

    ToolRun run(const std::vector<std::string>& arguments, const std::string& input = std::string()) const
    {
        ToolSetting setting;
        setting.workingFolder = m_var.path();
        setting.input = input;
        return oskaval(arguments, setting);
    }

    TempFolder m_var;
};

QJsonObject sarifRun(const std::string& text) { return json(text).object().value("runs").toArray().at(0).toObject(); }

}  // namespace

// Each --output report holds the bytes that a run of its own format writes
// to standard output, with standard output keeping --format and the run its
// own exit status: of a whole catalogue, of a FILE that does not exist and
// of an update folder that does not exist.
TEST_F(ToolReportTest, EachOutputIsWhatItsOwnRunWrites)
{
    const std::vector<std::string> formats = {"text", "json", "gcc", "github", "sarif", "gitlab"};
    const struct {
        std::vector<std::string> arguments;
        int status;
    } runs[] = {
        {{"check", "--var-path", "."}, 2},
        {{"check", "updateinfo/" + kIdA + ".xml", "missing.xml"}, 66},
        {{"check", "--var-path", "nowhere"}, 4},
    };
    for (const auto& c : runs) {
        std::vector<std::string> arguments = c.arguments;
        arguments.insert(arguments.end(), {"--format", "gcc"});
        for (const std::string& format : formats)
            arguments.push_back("--output=" + format + "=report." + format);
        SCOPED_TRACE(testing::PrintToString(arguments));
        const ToolRun together = run(arguments);
        EXPECT_EQ(together.status, c.status) << together.err;
        for (const std::string& format : formats) {
            SCOPED_TRACE(format);
            std::vector<std::string> alone = c.arguments;
            alone.insert(alone.end(), {"--format", format});
            const ToolRun own = run(alone);
            EXPECT_EQ(own.status, c.status);
            EXPECT_EQ(readFile(m_var.pathOf("report." + format)), own.out);
            if (format == "gcc") {
                EXPECT_EQ(together.out, own.out);
            }
        }
    }
}

// Every gcc line is one that VS Code's $gcc matcher, vim and Emacs read: a
// finding without a place (a misnamed file, a name the walk passes over, a
// FILE that cannot be opened) stands at 1:1.
TEST_F(ToolReportTest, EveryGccLineIsOneAnEditorReads)
{
    const std::regex matcher(R"(^(.*?):(\d+):(\d*):?\s+(?:fatal\s+)?(warning|error):\s+(.*)$)");
    const ToolRun walk = run({"check", "--var-path", ".", "--format", "gcc"});
    const ToolRun files = run({"check", "missing.xml", "updateinfo/m.xml", "--format", "gcc"});
    std::set<std::string> codes;
    for (const std::string& line : lines(walk.out + files.out)) {
        SCOPED_TRACE(line);
        std::smatch match;
        EXPECT_TRUE(std::regex_match(line, match, matcher));
        codes.insert(line.substr(line.rfind('[')));
    }
    EXPECT_EQ(codes, (std::set<std::string>{"[declaration-attribute]", "[misnamed-file]", "[passed-over-document]",
                                            "[duplicate-application-id]", "[cannot-open]"}))
        << walk.out << files.out;
    EXPECT_TRUE(contains(files.out, "missing.xml:1:1: error: ")) << files.out;
}

#ifndef _WIN32
// GitHub's file property holds the file's own name in the runner's escapes,
// so that reading it back gives the real relative path, however the name
// is made; nothing but the findings starts a command.
TEST(ToolGithubTest, TheFilePropertyReadsBackAsTheRealPath)
{
    TempFolder var;
    const std::vector<std::string> names = {"updateinfo/a\nb.xml", "updateinfo/c,d:e.xml", "updateinfo/100%.xml",
                                            "updateinfo/r\r::error::x.xml"};
    for (const std::string& name : names)
        var.write(name, offeringDocument(kIdA, 1));
    ToolSetting setting;
    setting.workingFolder = var.path();
    const ToolRun run = oskaval(
        {"check", "--var-path", ".", "--format", "github", "--ignore", "duplicate-application-id"}, setting);
    std::set<std::string> files;
    for (const std::string& line : lines(run.out)) {
        SCOPED_TRACE(line);
        ASSERT_EQ(line.rfind("::warning file=", 0), 0u);
        std::string value = line.substr(15, line.find(",title=") - 15);
        for (const auto& [escape, character] : std::vector<std::pair<std::string, std::string>>{
                 {"%0A", "\n"}, {"%0D", "\r"}, {"%3A", ":"}, {"%2C", ","}, {"%25", "%"}})
            for (std::size_t at = value.find(escape); at != std::string::npos; at = value.find(escape, at + 1))
                value.replace(at, escape.size(), character);
        files.insert(value);
    }
    EXPECT_EQ(files, std::set<std::string>(names.begin(), names.end())) << run.out;
}
#endif

// GitLab's Code Quality report: an array of issues with the keys GitLab
// reads, each fingerprint unique in the report and the same in a copy of
// the catalogue elsewhere, the path relative to the working folder.
TEST_F(ToolReportTest, GitlabReportIsStableAndUnique)
{
    const ToolRun first = run({"check", "--var-path", ".", "--format", "gitlab"});
    EXPECT_EQ(first.status, 2);
    TempFolder elsewhere;
    writeCatalogue(elsewhere);
    ToolSetting setting;
    setting.workingFolder = elsewhere.path();
    const ToolRun second = oskaval({"check", "--var-path", ".", "--format", "gitlab"}, setting);
    EXPECT_EQ(first.out, second.out);

    const QJsonArray issues = json(first.out).array();
    EXPECT_EQ(issues.size(), 5) << first.out;
    std::set<QString> fingerprints;
    for (const QJsonValue& value : issues) {
        const QJsonObject issue = value.toObject();
        SCOPED_TRACE(QJsonDocument(issue).toJson().toStdString());
        EXPECT_EQ(keysOf(issue),
                  (std::set<std::string>{"check_name", "description", "fingerprint", "location", "severity"}));
        EXPECT_TRUE(fingerprints.insert(issue.value("fingerprint").toString()).second);
        const QString severity = issue.value("severity").toString();
        EXPECT_EQ(severity, issue.value("check_name") == "declaration-attribute" ? "major" : "minor");
        const QJsonObject location = issue.value("location").toObject();
        EXPECT_TRUE(location.value("path").toString().startsWith("updateinfo/"));
        EXPECT_GE(location.value("lines").toObject().value("begin").toInt(), 1);
    }
    EXPECT_EQ(run({"check", "--var-path", "nowhere", "--format", "gitlab"}).out, "[\n]\n");
}

// SARIF is written on every run: one that fails says so in its invocation,
// with a notification naming why, and one that does all it was asked says
// that too.
TEST_F(ToolReportTest, SarifSaysHowTheRunEnded)
{
    const struct {
        std::vector<std::string> arguments;
        int status;
        bool successful;
        std::string why;  // in the notification
    } cases[] = {
        {{"check", "--var-path", "."}, 2, true, ""},
        {{"check", "--var-path", "nowhere"}, 4, false, "the update folder nowhere/updateinfo/ does not exist"},
        {{"check", "missing.xml"}, 66, false, "missing.xml: the file cannot be opened"},
        {{"check", "--var-path", ".", "missing.xml"}, 66, false, "missing.xml: the file cannot be opened"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        std::vector<std::string> arguments = c.arguments;
        arguments.insert(arguments.end(), {"--format", "sarif"});
        const ToolRun sarif = run(arguments);
        EXPECT_EQ(sarif.status, c.status);
        const QJsonArray invocations = sarifRun(sarif.out).value("invocations").toArray();
        ASSERT_EQ(invocations.size(), 1) << sarif.out;
        const QJsonObject invocation = invocations.at(0).toObject();
        EXPECT_EQ(invocation.value("executionSuccessful").toBool(!c.successful), c.successful);
        EXPECT_EQ(invocation.value("exitCode").toInt(), c.status);
        const QJsonArray notifications = invocation.value("toolExecutionNotifications").toArray();
        EXPECT_EQ(notifications.isEmpty(), c.successful);
        if (!notifications.isEmpty()) {
            EXPECT_TRUE(contains(
                notifications.at(0).toObject().value("message").toObject().value("text").toString().toStdString(),
                c.why))
                << sarif.out;
        }
    }
}

// check - --stdin-filename PATH judges an editor's buffer as the file PATH:
// by PATH's name, and in PATH's place in the catalogue, so that it never
// binds its own ApplicationId twice; SARIF gives it PATH's URI.
TEST_F(ToolReportTest, StandardInputJudgedAsAFileTakesItsPlace)
{
    const std::string own = "updateinfo/" + kIdA + ".xml";
    const struct {
        std::vector<std::string> arguments;
        std::string input;
        int status;
        std::string said;    // in standard output
        std::string unsaid;  // not in it
    } cases[] = {
        {{"check", "-", "--var-path", "."}, offeringDocument(kIdA, 9), 0, "<stdin>", ""},
        {{"check", "-", "--var-path", ".", "--stdin-filename", own, "--strict"},
         offeringDocument(kIdA, 9),
         0,
         own + ": SUCCESS",
         "duplicate-application-id"},
        {{"check", "-", "--var-path", ".", "--stdin-filename", "updateinfo/new.xml"},
         offeringDocument(kIdA, 9),
         0,
         "[duplicate-application-id]",
         ""},
        {{"check", "-", "--stdin-filename", "updateinfo/" + kIdB + ".txt"},
         offeringDocument(kIdA, 9),
         0,
         "[misnamed-file]",
         ""},
        {{"check", "-", "--stdin-filename", "updateinfo/" + kIdB + ".txt"},
         offeringDocument(kIdB, 9),
         0,
         "[passed-over-name]",
         "misnamed-file"},
        {{"check", "-", "--stdin-filename", own}, "<serviceOffering/>", 2, own + ":1:", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        const ToolRun checked = run(c.arguments, c.input);
        EXPECT_EQ(checked.status, c.status) << checked.out << checked.err;
        EXPECT_TRUE(contains(checked.out, c.said)) << checked.out;
        if (!c.unsaid.empty()) {
            EXPECT_FALSE(contains(checked.out, c.unsaid)) << checked.out;
        }
    }
    const ToolRun sarif = run({"check", "-", "--stdin-filename", "updateinfo/m.xml", "--format", "sarif"},
                              offeringDocument(kIdC, 1));
    const QJsonObject artifact = sarifRun(sarif.out)
                                     .value("results")
                                     .toArray()
                                     .at(0)
                                     .toObject()
                                     .value("locations")
                                     .toArray()
                                     .at(0)
                                     .toObject()
                                     .value("physicalLocation")
                                     .toObject()
                                     .value("artifactLocation")
                                     .toObject();
    EXPECT_EQ(artifact.value("uri").toString(), "updateinfo/m.xml") << sarif.out;

    for (const std::vector<std::string>& usage : {std::vector<std::string>{"check", "--stdin-filename", own},
                                                  {"check", "-", "-", "--stdin-filename", own},
                                                  {"list", "--stdin-filename", own},
                                                  {"check", "-", "--stdin-filename", ""}}) {
        SCOPED_TRACE(testing::PrintToString(usage));
        const ToolRun refused = run(usage);
        EXPECT_EQ(refused.status, 64);
        EXPECT_TRUE(contains(refused.err, "--stdin-filename")) << refused.err;
    }
}

// The project file: found in the working folder or above it, its settings
// under the command line's, --no-config leaves it, and a malformed one is a
// usage error that names its line.
TEST_F(ToolReportTest, ProjectFileSettingsAndTheirErrors)
{
    m_var.makeFolder("sub/deeper");
    const struct {
        std::string file;
        std::vector<std::string> arguments;
        std::string folder;  // the working folder, below the var folder
        int status;
        std::string said;  // in standard output, or standard error for a usage error
    } cases[] = {
        {"[check]\nvar-path = .\n", {"check", "-q"}, "", 2, "declaration-attribute"},
        {"[check]\nvar-path = .\n", {"check", "-q"}, "sub", 2, "../updateinfo/m.xml"},
        {"[check]\nvar-path = .\n", {"check", "-q", "--var-path", "nowhere"}, "", 4, ""},
        {"[check]\nvar-path = .\n", {"check", "-q", "--no-config"}, "", 4, "no update folder is configured"},
        {"[check]\nstrict = true\n", {"check", "../../updateinfo/m.xml"}, "sub/deeper", 5, "[misnamed-file]"},
        {"[check]\nstrict = true\n", {"check", "updateinfo/m.xml"}, "", 5, "[misnamed-file]"},
        {"[check]\nstrict = TRUE\nignore = misnamed-file\n", {"check", "updateinfo/m.xml"}, "", 0, "1 warning ignored"},
        {"[check]\nerror = misnamed-file\n",
         {"check", "updateinfo/m.xml", "--format", "gcc"},
         "",
         5,
         "updateinfo/m.xml:1:1: error: "},
        {"[path:updateinfo/*]\nignore = misnamed-file\n", {"check", "updateinfo/m.xml", "--strict"}, "", 0, ""},
        {"[path:other/*]\nignore = misnamed-file\n", {"check", "updateinfo/m.xml", "--strict"}, "", 5, ""},
        {"; the team's settings\n[check]\n\nstrict = true\n[check\n", {"check"}, "", 64, "line 5: "},
        {"[check]\nstrict = maybe\n", {"check"}, "", 64, "line 2: [check] strict takes true or false, not 'maybe'"},
        {"[check]\nstrict = true\n\nignore = misnamed\nerror = nothing\n",
         {"check"},
         "",
         64,
         "line 4: [check] ignore: 'misnamed' is not a code of oskaval"},
        {"[check]\nerror = shape-mismatch\n", {"check"}, "", 64, "'shape-mismatch' is not the code of a warning"},
        {"[check]\nfolder = .\n", {"check"}, "", 64, "'folder' is not a setting"},
        {"[checks]\nstrict = true\n",
         {"check"},
         "",
         64,
         "line 2: 'checks/strict' is no setting of a section oskaval knows"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file + testing::PrintToString(c.arguments));
        m_var.write(".oskaval", c.file);
        ToolSetting setting;
        setting.workingFolder = c.folder.empty() ? m_var.path() : m_var.pathOf(c.folder);
        const ToolRun checked = oskaval(c.arguments, setting);
        EXPECT_EQ(checked.status, c.status) << checked.out << checked.err;
        EXPECT_TRUE(contains(c.status == 64 || c.status == 4 ? checked.err : checked.out, c.said))
            << checked.out << checked.err;
        // The message names the file (on Windows with the system's spelling
        // of the temporary folder).
        if (c.status == 64) {
            EXPECT_EQ(checked.err.rfind("oskaval: ", 0), 0u) << checked.err;
            EXPECT_TRUE(contains(checked.err, "/.oskaval: ")) << checked.err;
        }
    }
}

#ifndef _WIN32
namespace {

// The lines of the README's fenced block after the line that holds `marker`.
std::vector<std::string> readmeBlock(const std::string& marker)
{
    std::ifstream file(std::string(OSKAVAL_SOURCE_DIR) + "/README.md");
    std::vector<std::string> block;
    bool marked = false;
    bool inside = false;
    for (std::string line; std::getline(file, line);) {
        if (!marked) {
            marked = contains(line, marker);
            continue;
        }
        if (line.rfind("```", 0) == 0) {
            if (inside)
                break;
            inside = true;
            continue;
        }
        if (inside)
            block.push_back(line);
    }
    EXPECT_FALSE(block.empty()) << marker;
    return block;
}

std::string trimmed(const std::string& text)
{
    const std::size_t from = text.find_first_not_of(' ');
    return from == std::string::npos ? std::string() : text.substr(from);
}

// Runs `command` as a CI runner's shell does, `bash -eo pipefail`, in
// `folder`, with the installed tool first on the PATH as "oskaval".
ToolRun ciShell(const std::string& command, const TempFolder& folder, const TempFolder& bin)
{
    bin.write("oskaval", "#!/bin/sh\nexec '" + toolPath() + "' \"$@\"\n");
    std::filesystem::permissions(bin.pathOf("oskaval"), std::filesystem::perms::owner_all);
    ToolSetting setting;
    setting.workingFolder = folder.path();
    setting.environment["PATH"] = bin.path() + ":" + qEnvironmentVariable("PATH").toStdString();
    setting.environment["GITHUB_PATH"] = folder.pathOf("github_path");
    return shell(
        "exec bash --noprofile --norc -eo pipefail -c " +
            [&] {
                std::string quoted = "'";
                for (const char c : command)
                    quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
                return quoted + "'";
            }(),
        setting);
}

}  // namespace

// The README's GitHub steps as the runner takes them: each step's run in
// bash -eo pipefail, a step after a failed one only with if: always(). The
// installing step, which downloads, is left out: the tool is on the PATH.
TEST_F(ToolReportTest, ReadmeGithubStepsFailTheJobAndLeaveTheSarifLog)
{
    struct Step {
        std::string name, run, uses, sarifFile;
        bool always = false;
    };
    std::vector<Step> steps;
    const std::vector<std::string> block = readmeBlock("runs these steps as GitHub Actions would");
    for (std::size_t i = 0; i < block.size(); ++i) {
        const std::string line = trimmed(block[i]);
        if (line.rfind("- ", 0) == 0)
            steps.emplace_back();
        const std::string field = line.rfind("- ", 0) == 0 ? line.substr(2) : line;
        if (field.rfind("name: ", 0) == 0)
            steps.back().name = field.substr(6);
        else if (field.rfind("uses: ", 0) == 0)
            steps.back().uses = field.substr(6);
        else if (field == "if: always()")
            steps.back().always = true;
        else if (field.rfind("sarif_file: ", 0) == 0)
            steps.back().sarifFile = field.substr(12);
        else if (field == "run: |")
            for (; i + 1 < block.size() && block[i + 1].rfind("    ", 0) == 0; ++i)
                steps.back().run += trimmed(block[i + 1]) + "\n";
        else if (field.rfind("run: ", 0) == 0)
            steps.back().run = field.substr(5);
    }
    ASSERT_EQ(steps.size(), 3u);
    TempFolder bin;
    bool failed = false;
    std::string annotations;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name + step.uses);
        if (step.name == "Install oskaval" || (failed && !step.always))
            continue;
        if (!step.uses.empty()) {
            // What the upload action reads.
            EXPECT_EQ(step.uses.rfind("github/codeql-action/upload-sarif@", 0), 0u);
            const QJsonObject run = sarifRun(readFile(m_var.pathOf(step.sarifFile)));
            EXPECT_FALSE(run.value("results").toArray().isEmpty());
            continue;
        }
        const ToolRun ran = ciShell(step.run, m_var, bin);
        failed = failed || ran.status != 0;
        annotations += ran.out;
    }
    EXPECT_TRUE(failed);
    EXPECT_TRUE(contains(annotations, "::error file=updateinfo/" + kIdB + ".xml,line=1,")) << annotations;
}

// The README's GitLab job as GitLab takes it: each line of its script in
// bash -eo pipefail, one at a time, the first that fails ending the job;
// the artifacts, kept when: always, are there.
TEST_F(ToolReportTest, ReadmeGitlabJobFailsAndKeepsItsReports)
{
    std::vector<std::string> script;
    std::vector<std::string> artifacts;
    bool always = false;
    bool inScript = false;
    for (const std::string& raw : readmeBlock("runs this job as GitLab CI would")) {
        const std::string line = trimmed(raw);
        if (line == "script:")
            inScript = true;
        else if (line.rfind("- ", 0) == 0 && inScript)
            script.push_back(line.substr(2));
        else {
            inScript = false;
            if (line == "when: always")
                always = true;
            else if (line.rfind("codequality: ", 0) == 0)
                artifacts.push_back(line.substr(13));
            else if (line.rfind("paths: [", 0) == 0)
                artifacts.push_back(line.substr(8, line.size() - 9));
        }
    }
    ASSERT_FALSE(script.empty());
    EXPECT_TRUE(always);
    ASSERT_EQ(artifacts.size(), 2u);
    TempFolder bin;
    int status = 0;
    for (const std::string& line : script) {
        status = ciShell(line, m_var, bin).status;
        if (status != 0)
            break;
    }
    EXPECT_NE(status, 0);
    const QJsonArray quality = json(readFile(m_var.pathOf(artifacts[0]))).array();
    EXPECT_TRUE(std::any_of(quality.begin(), quality.end(), [](const QJsonValue& issue) {
        return issue.toObject().value("check_name") == "declaration-attribute";
    })) << readFile(m_var.pathOf(artifacts[0]));
    EXPECT_FALSE(sarifRun(readFile(m_var.pathOf(artifacts[1]))).value("results").toArray().isEmpty());
}

// The README's pre-commit hook as pre-commit runs it: its entry with the
// changed files its pattern takes (a Python pattern, (?i) for any case).
TEST_F(ToolReportTest, ReadmePreCommitHookTakesAnyCaseAndFails)
{
    std::string entry;
    std::string files;
    for (const std::string& raw : readmeBlock("runs this hook as pre-commit would")) {
        const std::string line = trimmed(raw);
        if (line.rfind("entry: ", 0) == 0)
            entry = line.substr(7);
        else if (line.rfind("files: ", 0) == 0)
            files = line.substr(7);
    }
    ASSERT_EQ(files.rfind("(?i)", 0), 0u) << files;
    const std::regex pattern(files.substr(4), std::regex::icase);
    m_var.write("updateinfo/new/A.XML", "<serviceOffering/>");
    m_var.write("notes/readme.xml", offeringDocument(kIdA, 7));
    std::string changed;
    for (const std::string file : {"updateinfo/new/A.XML", "notes/readme.xml", "README.md"})
        if (std::regex_search(file, pattern))
            changed += " " + file;
    EXPECT_EQ(changed, " updateinfo/new/A.XML");
    TempFolder bin;
    const ToolRun hook = ciShell(entry + changed, m_var, bin);
    EXPECT_EQ(hook.status, 2) << hook.out << hook.err;
    EXPECT_TRUE(contains(hook.out, "updateinfo/new/A.XML:1:")) << hook.out;
}
#endif
