// The installed bin/oskaval's output formats run as a CI job would: check's
// findings in text, JSON, gcc, GitHub workflow commands and SARIF, with the
// places of warnings, --ignore, and the usage errors of both options.
#include "OfferingText.h"
#include "TempFolder.h"
#include "ToolRun.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include <fstream>
#include <string>
#include <vector>

namespace {

const std::string kIdA = "3f2b8c1e-6d4a-4e9b-a7c2-1b5e9d0f4a38";
const std::string kIdB = "8a41d6f0-2c7e-4b13-9e58-c0d3a7b6e912";
const std::string kNotUuid = "zzzzzzzz-zzzz-zzzz-zzzz-zzzzzzzzzzzz";

// A var folder whose update folder holds one finding of each kind: a
// document refused after characters of two and four bytes on its line, one
// whose text ends at a NUL, one whose ApplicationId is no UUID, a misnamed
// one and a hidden one that the walk passes over.
class ToolFormatTest : public testing::Test {
protected:
    ToolFormatTest()
    {
        m_var.write("updateinfo/" + kIdB + ".xml",
                    "<?xml version=\"1.0\"?>\n<serviceOffering>\xC3\xA9\xF0\x9F\x98\x80x<ApplicationId>" + kIdB +
                        "</ApplicationId><VersionNumber>1</VersionNumber></serviceOffering>\n");
        m_var.write("updateinfo/" + kIdA + ".xml", offeringDocument(kIdA, 1) + std::string("\0tail", 5));
        m_var.write("updateinfo/" + kNotUuid + ".xml", offeringDocument(kNotUuid, 2));
        m_var.write("updateinfo/m.xml", offeringDocument("c59e0a7d-41b8-4f26-8d3c-6e2f9b1a0c75", 3));
        m_var.write("updateinfo/h.xml.txt", offeringDocument("d7f1c2a9-5e3b-4a86-b0d4-9c8e7f6a5b42", 4));
    }

    ToolRun check(std::vector<std::string> arguments, const std::string& input = std::string()) const
    {
        arguments.insert(arguments.begin(), "check");
        ToolSetting setting;
        setting.workingFolder = m_var.path();
        setting.input = input;
        return oskaval(arguments, setting);
    }

    TempFolder m_var;
};

QJsonObject sarifOf(const ToolRun& run)
{
    const QJsonDocument document = json(run.out);
    EXPECT_EQ(document.object().value("runs").toArray().size(), 1) << run.out;
    return document.object().value("runs").toArray().at(0).toObject();
}

}  // namespace

// Each kind of finding in one format: the line that carries it, once.
// Columns count bytes in text and gcc, UTF-16 code units in github.
TEST_F(ToolFormatTest, EachFindingInTheLineFormats)
{
    const std::string refused = "updateinfo/" + kIdB + ".xml";
    const struct {
        std::vector<std::string> arguments;
        std::string input;
        std::string prefix;  // of the one line that says it
        std::string suffix;
    } cases[] = {
        {{"updateinfo"}, "", refused + ":2:24: INVALID_CONTENT: ", "]"},
        {{"updateinfo", "--format", "gcc"}, "", refused + ":2:24: error: ", "]"},
        {{"updateinfo", "--format", "github"}, "", "::error file=" + refused + ",line=2,col=21,title=", ""},
        {{"updateinfo"},
         "",
         "updateinfo/" + kNotUuid + ".xml:3:3: warning: ApplicationId \"" + kNotUuid + "\"",
         "[not-a-uuid]"},
        {{"updateinfo", "--format", "gcc"},
         "",
         "updateinfo/" + kIdA + ".xml:6:1: warning: a NUL byte",
         "[text-after-nul]"},
        {{"updateinfo", "--format", "gcc"}, "", "updateinfo/m.xml:1:1: warning: ", "[misnamed-file]"},
        {{"updateinfo", "--format", "github"},
         "",
         "::warning file=updateinfo/h.xml.txt,title=passed-over-document::",
         ""},
        {{"-", "--format", "github"}, offeringDocument(kNotUuid, 5), "::warning line=3,col=3,title=not-a-uuid::", ""},
        {{"-", "--format", "gcc"}, "<?xml version=\"1.0\"?>\n<serviceOffering/>\n", "<stdin>:2:17: error: ", "]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments) + " " + c.prefix);
        const ToolRun run = check(c.arguments, c.input);
        std::vector<std::string> said;
        for (const std::string& line : lines(run.out))
            if (line.rfind(c.prefix, 0) == 0)
                said.push_back(line);
        ASSERT_EQ(said.size(), 1u) << run.out;
        EXPECT_EQ(said[0].substr(said[0].size() - c.suffix.size()), c.suffix) << said[0];
    }
}

// gcc and github write nothing but findings: a document taken without a
// warning gives no line, and the summary goes to standard error.
TEST_F(ToolFormatTest, FindingFormatsHoldOnlyFindings)
{
    for (const char* format : {"gcc", "github"}) {
        SCOPED_TRACE(format);
        const ToolRun run = check({"updateinfo", "--format", format});
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(lines(run.out).size(), 5u) << run.out;
        EXPECT_TRUE(contains(run.err, "4 documents seen")) << run.err;
    }
    TempFolder clean;
    clean.write("updateinfo/" + kIdA + ".xml", offeringDocument(kIdA, 1));
    const ToolRun none = oskaval({"check", "--format", "gcc", "--var-path", clean.path()});
    EXPECT_EQ(none.status, 0);
    EXPECT_EQ(none.out, "");
}

// --json stays what it was, and is --format json; its warnings carry their
// place as "line" and "column".
TEST_F(ToolFormatTest, JsonIsFormatJsonAndWarningsHaveTheirPlace)
{
    const ToolRun json1 = check({"updateinfo", "--json"});
    const ToolRun json2 = check({"updateinfo", "--format", "json"});
    EXPECT_EQ(json1.out, json2.out);
    EXPECT_EQ(json1.status, json2.status);
    bool nulSeen = false;
    for (const QJsonValue& element : json(json1.out).array())
        for (const QJsonValue& warning : element.toObject().value("warnings").toArray())
            if (warning.toObject().value("code").toString() == "text-after-nul") {
                nulSeen = true;
                EXPECT_EQ(warning.toObject().value("line").toInt(), 6);
                EXPECT_EQ(warning.toObject().value("column").toInt(), 1);
            }
    EXPECT_TRUE(nulSeen) << json1.out;
}

// A SARIF log of a real check: its rules are the codes that 'oskaval
// explain' knows, in its order and with its words; each result names its
// rule, and its location leads to the file, relative to the working folder,
// with the column in UTF-16 code units.
TEST_F(ToolFormatTest, SarifLogAgreesWithExplainAndLeadsToTheFiles)
{
    const ToolRun run = check({"updateinfo", "--format", "sarif"});
    EXPECT_EQ(run.status, 2);
    const QJsonObject root = json(run.out).object();
    EXPECT_EQ(root.value("version").toString(), "2.1.0");
    const QJsonObject sarif = sarifOf(run);
    EXPECT_EQ(sarif.value("columnKind").toString(), "utf16CodeUnits");
    const QJsonObject driver = sarif.value("tool").toObject().value("driver").toObject();
    EXPECT_EQ(driver.value("name").toString(), "oskaval");
    EXPECT_EQ(driver.value("version").toString().toStdString() + "\n", oskaval({"--version"}).out);

    // The codes through explain: every entry "CODE (KIND)\nPARAGRAPH\n".
    std::vector<std::string> codes;
    for (const std::string& line : lines(oskaval({"explain"}).out))
        if (line.find(' ') != std::string::npos && line.back() == ')' && line.find(" (") == line.find(' '))
            codes.push_back(line.substr(0, line.find(' ')));
    const QJsonArray rules = driver.value("rules").toArray();
    ASSERT_EQ(static_cast<std::size_t>(rules.size()), codes.size());
    for (int i = 0; i < rules.size(); ++i) {
        const QJsonObject rule = rules.at(i).toObject();
        SCOPED_TRACE(codes[i]);
        EXPECT_EQ(rule.value("id").toString().toStdString(), codes[i]);
        const ToolRun explained = oskaval({"explain", codes[i]});
        EXPECT_EQ(explained.status, 0);
        EXPECT_EQ(lines(explained.out).at(1),
                  rule.value("fullDescription").toObject().value("text").toString().toStdString());
        const std::string kind = lines(explained.out).at(0).substr(codes[i].size());
        EXPECT_EQ(rule.value("defaultConfiguration").toObject().value("level").toString(),
                  kind == " (warning)" ? "warning" : "error");
    }

    const QUrl base(sarif.value("originalUriBaseIds").toObject().value("%SRCROOT%").toObject().value("uri").toString());
    EXPECT_EQ(QDir(base.toLocalFile()).canonicalPath(), QDir(QString::fromStdString(m_var.path())).canonicalPath());
    const QJsonArray results = sarif.value("results").toArray();
    EXPECT_EQ(results.size(), 5);
    bool refusedSeen = false;
    for (const QJsonValue& value : results) {
        const QJsonObject result = value.toObject();
        SCOPED_TRACE(QJsonDocument(result).toJson().toStdString());
        EXPECT_EQ(rules.at(result.value("ruleIndex").toInt()).toObject().value("id"), result.value("ruleId"));
        EXPECT_TRUE(result.value("level") == "error" || result.value("level") == "warning");
        EXPECT_FALSE(result.value("message").toObject().value("text").toString().isEmpty());
        const QJsonObject location =
            result.value("locations").toArray().at(0).toObject().value("physicalLocation").toObject();
        const QJsonObject artifact = location.value("artifactLocation").toObject();
        EXPECT_EQ(artifact.value("uriBaseId").toString(), "%SRCROOT%");
        EXPECT_TRUE(QFile::exists(base.resolved(QUrl(artifact.value("uri").toString())).toLocalFile()));
        if (artifact.value("uri").toString().toStdString() == "updateinfo/" + kIdB + ".xml") {
            refusedSeen = true;
            EXPECT_EQ(result.value("level").toString(), "error");
            EXPECT_EQ(location.value("region").toObject().value("startLine").toInt(), 2);
            EXPECT_EQ(location.value("region").toObject().value("startColumn").toInt(), 21);
        }
    }
    EXPECT_TRUE(refusedSeen);
}

// A name in the wrong case in both its tags is one SARIF result, whose one
// fix replaces the name in both; made as a SARIF consumer makes them, the
// replacements give a document that check takes.
TEST_F(ToolFormatTest, SarifFixOfANamesCaseReplacesItInBothTags)
{
    const std::string good = offeringDocument(kIdA, 5);
    const std::string text = replacedAll(good, "ApplicationId", "applicationID");
    m_var.write("new/" + kIdA + ".xml", text);
    const ToolRun run = check({"new/" + kIdA + ".xml", "--format", "sarif"});
    EXPECT_EQ(run.status, 2) << run.out;
    const QJsonArray results = sarifOf(run).value("results").toArray();
    ASSERT_EQ(results.size(), 1) << run.out;
    EXPECT_EQ(results.at(0).toObject().value("ruleId").toString(), "misspelt-element");
    const QJsonArray fixes = results.at(0).toObject().value("fixes").toArray();
    ASSERT_EQ(fixes.size(), 1) << run.out;
    const QJsonArray replacements =
        fixes.at(0).toObject().value("artifactChanges").toArray().at(0).toObject().value("replacements").toArray();
    ASSERT_EQ(replacements.size(), 2) << run.out;
    std::string fixed = text;
    // From the last, so that an earlier one's offsets still hold.
    for (int i = replacements.size() - 1; i >= 0; --i) {
        const QJsonObject replacement = replacements.at(i).toObject();
        const QJsonObject region = replacement.value("deletedRegion").toObject();
        fixed.replace(static_cast<std::size_t>(region.value("byteOffset").toInt()),
                      static_cast<std::size_t>(region.value("byteLength").toInt()),
                      replacement.value("insertedContent").toObject().value("text").toString().toStdString());
    }
    EXPECT_EQ(fixed, good);
}

// A FILE about to join the catalogue that binds an ApplicationId already
// bound: the warning points at the FILE's ApplicationId element, in SARIF too.
TEST_F(ToolFormatTest, DuplicateApplicationIdPointsAtTheElement)
{
    m_var.write("new/x.xml", "<?xml version=\"1.0\"?>\n\n<serviceOffering>\n    <ApplicationId>" + kIdA +
                                 "</ApplicationId><VersionNumber>7</VersionNumber></serviceOffering>\n");
    const ToolRun run = check({"new/x.xml", "--var-path", ".", "--format", "sarif", "--ignore", "misnamed-file"});
    const QJsonArray results = sarifOf(run).value("results").toArray();
    ASSERT_EQ(results.size(), 1) << run.out;
    const QJsonObject result = results.at(0).toObject();
    EXPECT_EQ(result.value("ruleId").toString(), "duplicate-application-id");
    const QJsonObject region = result.value("locations")
                                   .toArray()
                                   .at(0)
                                   .toObject()
                                   .value("physicalLocation")
                                   .toObject()
                                   .value("region")
                                   .toObject();
    EXPECT_EQ(region.value("startLine").toInt(), 4);
    EXPECT_EQ(region.value("startColumn").toInt(), 5);
}

// --ignore leaves a warning out of every format and out of --strict; the
// summary counts it as ignored.
TEST_F(ToolFormatTest, IgnoredWarningsAreNeitherShownNorJudged)
{
    const std::string file = "updateinfo/m.xml";
    EXPECT_EQ(check({file, "--strict"}).status, 5);
    for (const std::vector<std::string>& ignore : {std::vector<std::string>{"--ignore", "misnamed-file"},
                                                   {"--ignore", "not-a-uuid,misnamed-file"},
                                                   {"--ignore", "not-a-uuid", "--ignore", "misnamed-file"}}) {
        SCOPED_TRACE(testing::PrintToString(ignore));
        std::vector<std::string> arguments{file, "--strict"};
        arguments.insert(arguments.end(), ignore.begin(), ignore.end());
        const ToolRun text = check(arguments);
        EXPECT_EQ(text.status, 0) << text.out;
        EXPECT_FALSE(contains(text.out, "misnamed-file")) << text.out;
        EXPECT_TRUE(contains(text.out, "; 1 warning ignored")) << text.out;
        arguments.insert(arguments.end(), {"--format", "sarif"});
        const ToolRun sarif = check(arguments);
        EXPECT_EQ(sarif.status, 0);
        EXPECT_TRUE(sarifOf(sarif).value("results").toArray().isEmpty()) << sarif.out;
    }
    // The other warnings of a walk stay.
    const ToolRun walk = check({"updateinfo", "--ignore", "misnamed-file", "--format", "gcc"});
    EXPECT_EQ(lines(walk.out).size(), 4u) << walk.out;
}

TEST(ToolFormatUsageTest, UnknownFormatsAndCodesAreUsageErrors)
{
    TempFolder var;
    const struct {
        std::vector<std::string> arguments;
        std::string message;
    } cases[] = {
        {{"check", "--format", "xml"},
         "unknown format 'xml'; the formats are text, json, gcc, github, sarif and gitlab"},
        {{"check", "--format", "gcc", "--format", "gcc"}, "--format is given more than once"},
        {{"check", "--json", "--format", "sarif"}, "--json is --format json"},
        {{"list", "--format", "sarif"}, "--format sarif is a format of check only; list writes text or json"},
        {{"show", kIdA, "--format", "github"}, "--format github is a format of check only"},
        {{"explain", "--format", "json"}, "explain prints what a code means and takes no"},
        {{"check", "--ignore", "misnamed"}, "'misnamed' is not a code of oskaval"},
        {{"check", "--ignore", "misnamed-file,"}, "'' is not a code of oskaval"},
        {{"check", "--ignore", "shape-mismatch"},
         "'shape-mismatch' is the code of a document not taken (INVALID_CONTENT)"},
        {{"check", "--ignore", "folder-not-read"},
         "is the code of a failure of the walk; only warnings can be ignored"},
        {{"list", "--ignore", "misnamed-file"}, "--ignore is an option of check and fix only"},
        {{"check", "--output", "sarif"}, "--output takes FORMAT=FILE, not 'sarif'"},
        {{"check", "--output", "xml=a.xml"}, "unknown format 'xml' in --output; the formats are"},
        {{"check", "--output", "sarif=-"}, "names no file; standard output's report is --format's"},
        {{"check", "--output", "gcc=r", "--output", "sarif=./r"}, "--output names './r' more than once"},
        {{"show", kIdA, "--output", "gcc=r"}, "--output is an option of check only"},
        {{"list", "--no-config"}, "--no-config is an option of check and fix only"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        std::vector<std::string> arguments = c.arguments;
        if (c.arguments.front() != "explain")
            arguments.insert(arguments.end(), {"--var-path", var.path()});
        const ToolRun run = oskaval(arguments);
        EXPECT_EQ(run.status, 64);
        EXPECT_EQ(run.out, "");
        EXPECT_TRUE(contains(run.err, c.message)) << run.err;
    }
}

// A report that cannot be written ends the run before the check, as
// standard output that cannot be written does.
TEST(ToolFormatUsageTest, AnOutputFileThatCannotBeWrittenExits74)
{
    TempFolder var;
    const ToolRun run = oskaval({"check", "--var-path", var.path(), "--output", "sarif=" + var.pathOf("no/such/r")});
    EXPECT_EQ(run.status, 74);
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(contains(run.err, "oskaval: cannot write the report " + var.pathOf("no/such/r") + ": ")) << run.err;
}

// The README's table of codes lists every code that 'oskaval explain'
// knows, in its order and with its kind.
TEST(ToolFormatUsageTest, ReadmeTablesEveryCodeAsExplainDoes)
{
    std::ifstream file(std::string(OSKAVAL_SOURCE_DIR) + "/README.md");
    ASSERT_TRUE(file.good());
    std::vector<std::string> rows;
    for (std::string line; std::getline(file, line);)
        if (line.rfind("| `", 0) == 0 && line.find("` | ") != std::string::npos) {
            const std::size_t end = line.find("` | ");
            const std::size_t kindEnd = line.find(" |", end + 4);
            const std::string kind = line.substr(end + 4, kindEnd - end - 4);
            if (kind == "warning" || kind == "walk" || kind == "INVALID_CONTENT" || kind == "LOAD_FAILED")
                rows.push_back(line.substr(3, end - 3) + " (" + kind + ")");
        }
    std::vector<std::string> codes;
    for (const std::string& line : lines(oskaval({"explain"}).out))
        if (!line.empty() && line.back() == ')' && line.find(" (") == line.find(' '))
            codes.push_back(line);
    EXPECT_EQ(rows, codes);
}
