// Runs the installed bin/oskaval as a user would: arguments in, exit status,
// standard output and standard error out. The binary is the one that
// `cmake --install` put into the staging prefix (the fixture tools.install),
// started without LD_LIBRARY_PATH, so the installed layout itself must hold.
#include "DocumentVariants.h"
#include "OfferingText.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>

#include <algorithm>
#include <map>
#include <set>

namespace {

const std::string kIdA = "3f2b8c1e-6d4a-4e9b-a7c2-1b5e9d0f4a38";
const std::string kIdB = "8a41d6f0-2c7e-4b13-9e58-c0d3a7b6e912";
const std::string kIdMissing = "00000000-1111-2222-3333-444444444444";

struct ToolRun {
    int status = -1;
    std::string out;
    std::string err;
};

ToolRun oskaval(const std::vector<std::string>& arguments, const std::string& workingFolder = std::string())
{
    QStringList list;
    for (const std::string& a : arguments)
        list << QString::fromStdString(a);
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("LD_LIBRARY_PATH"));
    process.setProcessEnvironment(environment);
    if (!workingFolder.empty())
        process.setWorkingDirectory(QString::fromStdString(workingFolder));
    process.start(QStringLiteral(OSKAVAL_INSTALLED_TOOL), list);
    ToolRun run;
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.status = process.exitCode();
    run.out = process.readAllStandardOutput().toStdString();
    run.err = process.readAllStandardError().toStdString();
#if defined(_WIN32)
    // The tool writes text: on Windows each line ends in CR LF.
    for (std::string* text : {&run.out, &run.err})
        for (std::size_t at = text->find("\r\n"); at != std::string::npos; at = text->find("\r\n", at))
            text->erase(at, 1);
#endif
    return run;
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> result;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        result.push_back(text.substr(start, end - start));
        start = end == std::string::npos ? text.size() : end + 1;
    }
    return result;
}

QJsonDocument json(const std::string& text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(text), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << text;
    return document;
}

std::set<std::string> keysOf(const QJsonObject& object)
{
    std::set<std::string> keys;
    for (const QString& key : object.keys())
        keys.insert(key.toStdString());
    return keys;
}

// A var folder with two offerings and one document of the wrong shape.
class ToolTest : public testing::Test {
protected:
    ToolTest()
    {
        m_var.write("updateinfo/a/" + kIdA + ".xml", offeringDocument(kIdA, 412));
        m_var.write("updateinfo/b/" + kIdB + ".xml", offeringDocument(kIdB, 27));
        m_var.write("updateinfo/b/" + kIdMissing + ".xml",
                    "<serviceOffering>\n  <ApplicationId>" + kIdMissing + "</ApplicationId>\n</serviceOffering>\n");
    }

    TempFolder m_var;
};

}  // namespace

TEST(ToolUsageTest, HelpAndVersion)
{
    const ToolRun version = oskaval({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "1.1.1.485\n");
    EXPECT_EQ(version.err, "");
    for (const std::vector<std::string>& arguments : {std::vector<std::string>{"--help"}, {"list", "-h"}}) {
        const ToolRun help = oskaval(arguments);
        EXPECT_EQ(help.status, 0);
        EXPECT_EQ(help.out.rfind("Usage: oskaval list", 0), 0u) << help.out;
        EXPECT_EQ(help.err, "");
    }
}

TEST(ToolUsageTest, UsageErrorsGiveOneMessageAndExit64)
{
    TempFolder folder;
    const std::string config = folder.write("suite.ini", "[Directories]\nVarPath=" + folder.path() + "\n");
    const struct {
        std::vector<std::string> arguments;
        std::string message;
    } cases[] = {
        {{}, "no command given"},
        {{"frobnicate"}, "unknown command 'frobnicate'"},
        {{"list", "--bogus"}, "unknown option --bogus"},
        {{"list", "--var-path"}, "missing value after '--var-path'"},
        {{"list", "extra", "--var-path", folder.path()}, "list takes no arguments"},
        {{"list", "--var-path", folder.path(), "--var-path", folder.path()}, "--var-path is given more than once"},
        {{"list", "--var-path", folder.path(), "--config", config}, "either --var-path or --config"},
        {{"list", "--config", folder.pathOf("missing.ini")}, "cannot read " + folder.pathOf("missing.ini")},
        {{"show", "--var-path", folder.path()}, "show needs the UUID"},
        {{"show", "3f2b8c1e-6d4a-4e9b-a7c2-1b5e9d0f4a3", "--var-path", folder.path()}, "is not a UUID"},
        {{"show", "{" + kIdA + "}", "--var-path", folder.path()}, "is not a UUID"},
        {{"show", kIdA, kIdB, "--var-path", folder.path()}, "show takes one UUID"},
        {{"check"}, "check needs at least one FILE"},
        {{"check", config, "--var-path", folder.path()}, "takes no --var-path or --config"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        const ToolRun run = oskaval(c.arguments);
        EXPECT_EQ(run.status, 64);
        EXPECT_EQ(run.out, "");
        ASSERT_EQ(lines(run.err).size(), 1u) << run.err;
        EXPECT_EQ(run.err.rfind("oskaval: ", 0), 0u) << run.err;
        EXPECT_TRUE(contains(run.err, c.message)) << run.err;
    }
}

TEST(ToolUsageTest, NoUpdateFolderConfiguredExits4)
{
    TempFolder folder;
    const std::string config = folder.write("suite.ini", "[Directories]\nOther=1\n");
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"list"}, {"show", kIdA}, {"list", "--config", config, "--json"}}) {
        SCOPED_TRACE(testing::PrintToString(arguments));
        const ToolRun run = oskaval(arguments);
        EXPECT_EQ(run.status, 4);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err.rfind("oskaval: no update folder is configured", 0), 0u) << run.err;
        EXPECT_TRUE(contains(run.err, "--var-path DIR")) << run.err;
    }
}

TEST_F(ToolTest, ListsEveryOfferingAsTableAndJson)
{
    const ToolRun table = oskaval({"list", "--var-path", m_var.path()});
    EXPECT_EQ(table.status, 0);
    EXPECT_EQ(table.err, "");
    const std::vector<std::string> rows = lines(table.out);
    ASSERT_EQ(rows.size(), 3u) << table.out;
    EXPECT_EQ(rows[0], "APPLICATION ID                        VERSION");
    const std::set<std::string> listed(rows.begin() + 1, rows.end());
    EXPECT_EQ(listed, (std::set<std::string>{kIdA + "      412", kIdB + "       27"}));

    // The options before the command, and the value read from an INI file.
    // (An INI value takes "\" as an escape: a Windows folder is written with "/".)
    const std::string config = m_var.write("suite.ini", "[Directories]\nVarPath=" + asListed(m_var.path()) + "\n");
    const ToolRun asJson = oskaval({"--json", "--config", config, "list"});
    EXPECT_EQ(asJson.status, 0);
    const QJsonDocument document = json(asJson.out);
    ASSERT_TRUE(document.isArray());
    std::map<std::string, int> offerings;
    for (const QJsonValue& value : document.array()) {
        const QJsonObject object = value.toObject();
        EXPECT_EQ(keysOf(object), (std::set<std::string>{"applicationId", "versionNumber"}));
        EXPECT_TRUE(object.value("versionNumber").isDouble());
        offerings[object.value("applicationId").toString().toStdString()] = object.value("versionNumber").toInt();
    }
    EXPECT_EQ(offerings, (std::map<std::string, int>{{kIdA, 412}, {kIdB, 27}}));
}

TEST_F(ToolTest, MissingUpdateFolderGivesTheEmptyResultAndANote)
{
    const std::string var = m_var.pathOf("nowhere");
    const ToolRun table = oskaval({"list", "--var-path", var});
    EXPECT_EQ(table.status, 0);
    EXPECT_EQ(table.out, "APPLICATION ID  VERSION\n");
    EXPECT_TRUE(contains(table.err, var + "/updateinfo/ does not exist")) << table.err;

    const ToolRun asJson = oskaval({"list", "--var-path", var, "--json"});
    EXPECT_EQ(asJson.status, 0);
    EXPECT_TRUE(json(asJson.out).isArray());
    EXPECT_TRUE(json(asJson.out).array().isEmpty());

    const ToolRun show = oskaval({"show", kIdA, "--var-path", var});
    EXPECT_EQ(show.status, 1);
    EXPECT_EQ(show.out, "");
    EXPECT_TRUE(contains(show.err, var + "/updateinfo/ does not exist")) << show.err;
}

TEST_F(ToolTest, ShowsOneOfferingOrWhyThereIsNone)
{
    const ToolRun found = oskaval({"show", "--json", kIdB, "--var-path", m_var.path()});
    EXPECT_EQ(found.status, 0);
    const QJsonDocument document = json(found.out);
    ASSERT_TRUE(document.isObject());
    EXPECT_EQ(document.object().value("applicationId").toString().toStdString(), kIdB);
    EXPECT_EQ(document.object().value("versionNumber").toInt(), 27);
    EXPECT_EQ(keysOf(document.object()), (std::set<std::string>{"applicationId", "versionNumber"}));

    // Lookup ignores the case of the identifier.
    std::string upper = kIdA;
    std::transform(upper.begin(), upper.end(), upper.begin(), ::toupper);
    const ToolRun table = oskaval({"show", upper, "--var-path", m_var.path()});
    EXPECT_EQ(table.status, 0);
    EXPECT_EQ(lines(table.out).at(1), kIdA + "      412");

    // Named for the identifier, but of the wrong shape: the library's own
    // line, then the reason for the candidate.
    const ToolRun broken = oskaval({"show", kIdMissing, "--var-path", m_var.path()});
    EXPECT_EQ(broken.status, 1);
    EXPECT_EQ(broken.out, "");
    EXPECT_TRUE(contains(broken.err, "Oskaval.cpp[131] -> LIVEUPDATE: The file update file does not exist or it is corrupted"))
        << broken.err;
    EXPECT_TRUE(contains(broken.err, kIdMissing + ".xml:3:3: INVALID_CONTENT: expected \"<VersionNumber>\""))
        << broken.err;

    const ToolRun none = oskaval({"show", "ffffffff-1111-2222-3333-444444444444", "--var-path", m_var.path()});
    EXPECT_EQ(none.status, 1);
    EXPECT_TRUE(contains(none.err, "no document in " + m_var.path() + "/updateinfo/ has a file name that begins with it"))
        << none.err;
}

TEST(ToolCheckTest, ReportsEachFileWithTheMembersThatApply)
{
    TempFolder folder;
    folder.write("good.xml", offeringDocument(kIdA, 7));
    folder.write("wrong-shape.xml", "<serviceOffering>\n  <ApplicationId>" + kIdA + "</ApplicationId>\n</serviceOffering>");
    folder.write("malformed.xml", "<serviceOffering>\n<ApplicationId><&&&&&&&-aaaa-bbbb-cccc-dddddddddddd</ApplicationId>"
                                  "<VersionNumber>1</VersionNumber></serviceOffering>");
    const ToolRun run = oskaval({"check", "good.xml", "--json", "wrong-shape.xml", "missing.xml", "./malformed.xml"},
                            folder.path());
    EXPECT_EQ(run.status, 3);
    EXPECT_FALSE(contains(run.err, "LIVEUPDATE")) << run.err;
    const QJsonArray results = json(run.out).array();
    ASSERT_EQ(results.size(), 4);

    const QJsonObject good = results[0].toObject();
    EXPECT_EQ(keysOf(good), (std::set<std::string>{"file", "result", "applicationId", "versionNumber"}));
    EXPECT_EQ(good.value("file").toString(), "good.xml");
    EXPECT_EQ(good.value("result").toString(), "SUCCESS");
    EXPECT_EQ(good.value("applicationId").toString().toStdString(), kIdA);
    EXPECT_EQ(good.value("versionNumber").toInt(), 7);

    const QJsonObject shape = results[1].toObject();
    EXPECT_EQ(keysOf(shape), (std::set<std::string>{"file", "result", "line", "column", "message"}));
    EXPECT_EQ(shape.value("result").toString(), "INVALID_CONTENT");
    EXPECT_EQ(shape.value("line").toInt(), 3);
    EXPECT_EQ(shape.value("column").toInt(), 3);
    EXPECT_EQ(shape.value("message").toString(), "expected \"<VersionNumber>\"");

    const QJsonObject missing = results[2].toObject();
    EXPECT_EQ(keysOf(missing), (std::set<std::string>{"file", "result", "message"}));
    EXPECT_EQ(missing.value("result").toString(), "LOAD_FAILED");
#if defined(_WIN32)
    // The system's own words follow, in the system's language.
    EXPECT_TRUE(missing.value("message").toString().startsWith("the file cannot be opened: "));
#else
    EXPECT_EQ(missing.value("message").toString(), "the file cannot be opened: No such file or directory");
#endif

    const QJsonObject malformed = results[3].toObject();
    EXPECT_EQ(keysOf(malformed), (std::set<std::string>{"file", "result", "line", "column", "message"}));
    EXPECT_EQ(malformed.value("file").toString(), "./malformed.xml");
    EXPECT_EQ(malformed.value("result").toString(), "LOAD_FAILED");
    EXPECT_EQ(malformed.value("line").toInt(), 2);
    EXPECT_TRUE(malformed.value("message").toString().startsWith("the XML parser says: "));

    // The exit status is the highest result; text names the place.
    const ToolRun text = oskaval({"check", "good.xml", "wrong-shape.xml"}, folder.path());
    EXPECT_EQ(text.status, 2);
    EXPECT_TRUE(contains(text.out, "good.xml: SUCCESS: ApplicationId " + kIdA + ", VersionNumber 7\n")) << text.out;
    EXPECT_TRUE(contains(text.out, "wrong-shape.xml:3:3: INVALID_CONTENT: expected \"<VersionNumber>\"\n")) << text.out;
    EXPECT_EQ(oskaval({"check", "good.xml"}, folder.path()).status, 0);
}

// check never disagrees with list: on a few hundred generated variants, the
// files that check finds SUCCESS give exactly the records that list gives
// for the folder holding them all.
TEST(ToolCheckTest, AgreesWithListOnGeneratedVariants)
{
    TempFolder var;
    DocumentVariants variants(7);
    std::vector<std::string> arguments{"check", "--json"};
    for (int i = 0; i < 400; ++i)
        arguments.push_back(var.write("updateinfo/v" + std::to_string(i) + ".xml", variants.next()));

    const ToolRun check = oskaval(arguments);
    const QJsonArray results = json(check.out).array();
    ASSERT_EQ(results.size(), 400);
    std::multiset<std::pair<std::string, int>> checked;
    std::map<std::string, int> counts;
    for (const QJsonValue& value : results) {
        const QJsonObject object = value.toObject();
        counts[object.value("result").toString().toStdString()]++;
        if (object.value("result").toString() == "SUCCESS")
            checked.insert({object.value("applicationId").toString().toStdString(), object.value("versionNumber").toInt()});
    }

    const ToolRun list = oskaval({"list", "--json", "--var-path", var.path()});
    ASSERT_EQ(list.status, 0);
    std::multiset<std::pair<std::string, int>> listed;
    for (const QJsonValue& value : json(list.out).array())
        listed.insert({value.toObject().value("applicationId").toString().toStdString(),
                       value.toObject().value("versionNumber").toInt()});
    EXPECT_EQ(checked, listed);
    // Every verdict occurs.
    EXPECT_GT(counts["SUCCESS"], 0);
    EXPECT_GT(counts["INVALID_CONTENT"], 0);
    EXPECT_GT(counts["LOAD_FAILED"], 0);
    EXPECT_EQ(check.status, 3);
}
