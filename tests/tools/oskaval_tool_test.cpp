// The installed bin/oskaval run as a user would (ToolRun.h): usage, list,
// show, new, and what every command writes and how.
#include "DocumentVariants.h"
#include "FifoWatchdog.h"
#include "OfferingText.h"
#include "TempFolder.h"
#include "ToolRun.h"

#include <OskavalVersion.h>

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace {

const std::string kIdA = "3f2b8c1e-6d4a-4e9b-a7c2-1b5e9d0f4a38";
const std::string kIdB = "8a41d6f0-2c7e-4b13-9e58-c0d3a7b6e912";
const std::string kIdMissing = "00000000-1111-2222-3333-444444444444";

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

    // The setting that runs the tool with an ordinary user's rights, which
    // root would pass over, from "/"; the var folder, its owner's alone as a
    // temporary folder is, lets others through. Returns nothing when the tool
    // cannot run so here (as root it runs as "nobody", who must be able to
    // reach the installed tool).
    std::optional<ToolSetting> unprivilegedSetting()
    {
        ToolSetting unprivileged;
        unprivileged.unprivileged = true;
        unprivileged.workingFolder = "/";
        std::filesystem::permissions(m_var.path(), std::filesystem::perms::owner_all |
                                                       std::filesystem::perms::group_exec |
                                                       std::filesystem::perms::others_exec);
        if (oskaval({"--version"}, unprivileged).status != 0)
            return std::nullopt;
        return unprivileged;
    }

    TempFolder m_var;
};

}  // namespace

TEST(ToolUsageTest, HelpAndVersion)
{
    // The project's version, as the header that hosts compile against gives it.
    const ToolRun version = oskaval({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, std::string(OSKAVAL_VERSION_TEXT) + "\n");
    EXPECT_EQ(version.err, "");
    for (const std::vector<std::string>& arguments : {std::vector<std::string>{"--help"}, {"list", "-h"}}) {
        const ToolRun help = oskaval(arguments);
        EXPECT_EQ(help.status, 0);
        EXPECT_EQ(help.out.rfind("Usage: oskaval list", 0), 0u) << help.out;
        EXPECT_EQ(help.err, "");
    }
}

TEST(ToolUsageTest, LicensesPrintsTheProjectsLicenseAndWhereTheLibrariesAreTold)
{
    // A build that loads QtCore, Boost and expat as shared libraries carries
    // the project's own license and says where theirs are; a self-contained
    // build's are held to its contents by its own test (tests/dist/).
    const ToolRun licenses = oskaval({"--licenses"});
    EXPECT_EQ(licenses.status, 0);
    EXPECT_EQ(licenses.err, "");
    EXPECT_EQ(licenses.out.rfind(std::string("Oskaval ") + OSKAVAL_VERSION_TEXT + "\n\nMIT License\n", 0), 0u)
        << licenses.out;
    EXPECT_NE(licenses.out.find("QtCore (LGPL-3)"), std::string::npos) << licenses.out;
}

TEST(ToolUsageTest, UsageErrorsGiveOneMessageAndExit64)
{
    TempFolder folder;
    const std::string config = folder.write("suite.ini", "[Directories]\nVarPath=" + folder.path() + "\n");
    const std::string large = folder.write("large.ini", std::string((1 << 20) + 1, ';'));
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
        {{"list", "--config", folder.path()}, "cannot read " + folder.path() + ": it is a folder"},
        {{"list", "--config", large}, "cannot read " + large + ": it holds more than 1048576 bytes (1 MiB)"},
        {{"show", "--var-path", folder.path()}, "show needs the UUID"},
        {{"show", "3f2b8c1e-6d4a-4e9b-a7c2-1b5e9d0f4a3", "--var-path", folder.path()}, "is not a UUID"},
        {{"show", "{" + kIdA + "}", "--var-path", folder.path()}, "is not a UUID"},
        {{"show", kIdA, kIdB, "--var-path", folder.path()}, "show takes one UUID"},
        {{"list", "--quiet", "--var-path", folder.path()}, "--quiet is an option of check only"},
        {{"new"}, "new needs a VERSION"},
        {{"new", kIdA}, "new needs a VERSION after the UUID"},
        {{"new", "123456"}, "'123456' is not a VersionNumber"},
        {{"new", "-1"}, "unknown option -1"},
        {{"new", "--", "-1"}, "'-1' is not a VersionNumber"},
        {{"new", "1.5"}, "'1.5' is not a VersionNumber"},
        {{"new", "not-a-uuid", "1"}, "'not-a-uuid' is not a UUID"},
        {{"new", kIdA, "1", "2"}, "new takes [UUID] VERSION"},
        {{"new", "1", "--json"}, "new prints a document and takes no"},
        {{"explain", "misnamed"}, "'misnamed' is not a code of oskaval; 'oskaval explain' lists every code"},
        {{"explain", "misnamed-file", "too-large"}, "explain takes one CODE"},
        {{"explain", "misnamed-file", "--json"}, "explain prints what a code means and takes no"},
        {{"list", "--strict", "--var-path", folder.path()}, "--strict is an option of check only"},
        {{"list", "--stdio"}, "--stdio is an option of lsp only"},
        {{"lsp", "extra"}, "lsp takes no arguments"},
        {{"lsp", "--var-path", folder.path()}, "lsp serves on standard input and output and takes no"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        const ToolRun run = oskaval(c.arguments);
        EXPECT_EQ(run.status, 64);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(lines(run.err).size(), 1u) << run.err;
        EXPECT_EQ(run.err.rfind("oskaval: ", 0), 0u) << run.err;
        EXPECT_TRUE(contains(run.err, c.message)) << run.err;
    }
}

#ifdef __linux__
// A --config file whose read the system fails is no usage error: exit 70,
// with the system's error. (Every read at the start of /proc/self/mem fails.)
TEST(ToolUsageTest, ConfigurationThatTheSystemFailsToReadExits70)
{
    const ToolRun run = oskaval({"list", "--config", "/proc/self/mem"});
    EXPECT_EQ(run.status, 70);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "oskaval: cannot read /proc/self/mem: reading it failed: Input/output error\n");
}
#endif

TEST(ToolUsageTest, NoUpdateFolderConfiguredExits4)
{
    TempFolder folder;
    const std::string config = folder.write("suite.ini", "[Directories]\nOther=1\n");
    for (const std::vector<std::string>& arguments : {std::vector<std::string>{"list"},
                                                      {"show", kIdA},
                                                      {"list", "--config", config, "--json"},
                                                      {"check"},
                                                      {"check", "--var-path", ""}}) {
        SCOPED_TRACE(testing::PrintToString(arguments));
        const ToolRun run = oskaval(arguments);
        EXPECT_EQ(run.status, 4);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err.rfind("oskaval: no update folder is configured", 0), 0u) << run.err;
        EXPECT_TRUE(contains(run.err, "--var-path DIR")) << run.err;
    }
}

// "\0" in an INI value is a NUL. The folder before it holds the update
// folder, but the value names none, and the tool says why.
TEST_F(ToolTest, ValueWithANulNamesNoFolderAndExits4)
{
    const std::string config = m_var.write("nul-value.ini",
                                           "[Directories]\nVarPath=\"" + asListed(m_var.path()) + "\\0junk\"\n");
    for (const std::vector<std::string>& arguments : {std::vector<std::string>{"list"}, {"show", kIdA}, {"check"}}) {
        std::vector<std::string> withConfig = arguments;
        withConfig.insert(withConfig.end(), {"--config", config});
        SCOPED_TRACE(testing::PrintToString(withConfig));
        const ToolRun run = oskaval(withConfig);
        EXPECT_EQ(run.status, 4);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err.rfind("oskaval: no update folder is configured: \"Directories/VarPath\" holds a NUL", 0), 0u)
            << run.err;
        EXPECT_EQ(lines(run.err).size(), 1u) << run.err;
    }
}

#ifndef _WIN32
// POSIX only: process substitution, pipes, FIFOs and devices.
// The file of --config may be a pipe, as a shell's `<(...)` or /dev/stdin at
// the end of a pipeline gives it: its text is read once and is the
// configuration.
TEST_F(ToolTest, ConfigurationFromAPipeIsReadOnce)
{
    const std::string ini = "printf '[Directories]\\nVarPath=%s\\n' '" + m_var.path() + "'";
    for (const std::string& script :
         {"\"$0\" list --config <(" + ini + ")", ini + " | \"$0\" list --config /dev/stdin"}) {
        SCOPED_TRACE(script);
        const ToolRun run = shell(script);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(lines(run.out).size(), 3u) << run.out;
    }
}

// A FIFO that no program writes to and a device are refused at once, with
// the reason; neither counts as an empty configuration.
TEST_F(ToolTest, ConfigurationThatNoProgramWritesIsRefusedWithTheReason)
{
    const std::string fifo = m_var.pathOf("fifo.ini");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    FifoWatchdog watchdog({fifo});
    const struct {
        std::string file;
        std::string reason;
    } cases[] = {
        {fifo, "nothing was written to it"},
        {"/dev/zero", "it is a device, not a file"},
        {"/dev/stdin", "it is a device, not a file"},  // here /dev/null
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const ToolRun run = shell("\"$0\" list --config '" + c.file + "' </dev/null");
        EXPECT_EQ(run.status, 64);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err.rfind("oskaval: cannot read " + c.file + ": " + c.reason, 0), 0u) << run.err;
        EXPECT_EQ(lines(run.err).size(), 1u) << run.err;
    }
    EXPECT_FALSE(watchdog.fired());
}

// An update folder that may not be listed (mode 311), or one below a var
// folder that may not be entered (mode 000): the catalogue's walk finds
// nothing and says nothing, so the tool says what is wrong. Run with an
// ordinary user's rights, which root would pass over.
TEST_F(ToolTest, UpdateFolderThatCannotBeReadExits4)
{
    namespace fs = std::filesystem;
    const std::optional<ToolSetting> setting = unprivilegedSetting();
    if (!setting)
        GTEST_SKIP() << "the tool cannot run as an unprivileged user here";
    const ToolSetting& unprivileged = *setting;

    const std::string update = m_var.pathOf("updateinfo");
    const struct {
        std::string folder;
        fs::perms mode;
    } cases[] = {
        {update, fs::perms::owner_write | fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec},
        {m_var.path(), fs::perms::none},
    };
    for (const auto& c : cases) {
        const fs::perms before = fs::status(c.folder).permissions();
        fs::permissions(c.folder, c.mode);
        for (const std::vector<std::string>& arguments :
             {std::vector<std::string>{"list"}, {"show", kIdA}, {"check"}}) {
            std::vector<std::string> withFolder = arguments;
            withFolder.insert(withFolder.end(), {"--var-path", m_var.path()});
            SCOPED_TRACE(c.folder + " " + testing::PrintToString(withFolder));
            const ToolRun run = oskaval(withFolder, unprivileged);
            EXPECT_EQ(run.status, 4);
            EXPECT_EQ(run.out, "");
            EXPECT_EQ(run.err, "oskaval: the update folder " + update + "/ cannot be read: Permission denied\n");
        }
        fs::permissions(c.folder, before);
    }
}

// A FILE that does not exist or cannot be opened is no input (66, above
// every result); a document of the catalogue or of a DIR that cannot be read
// is refused as the catalogue refuses it (LOAD_FAILED, 3), as is a FILE that
// is no regular file.
TEST_F(ToolTest, AFileThatCannotBeOpenedExits66)
{
    namespace fs = std::filesystem;
    const std::optional<ToolSetting> setting = unprivilegedSetting();
    if (!setting)
        GTEST_SKIP() << "the tool cannot run as an unprivileged user here";
    const ToolSetting& unprivileged = *setting;
    const std::string good = m_var.pathOf("updateinfo/a/" + kIdA + ".xml");
    const std::string wrong = m_var.pathOf("updateinfo/b/" + kIdMissing + ".xml");
    const std::string closed = m_var.write("closed/" + kIdB + ".xml", offeringDocument(kIdB, 1));
    const std::string closedInCatalogue = m_var.write("updateinfo/c/" + kIdB + ".xml", offeringDocument(kIdB, 2));
    for (const std::string& file : {closed, closedInCatalogue})
        fs::permissions(file, fs::perms::none);
    const std::string missing = m_var.pathOf("missing.xml");
    m_var.link(m_var.pathOf("nowhere.xml"), "dangling.xml");
    const std::string fifo = m_var.pathOf("fifo.xml");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const std::string var = m_var.path();
    const struct {
        std::vector<std::string> arguments;
        int status;
    } cases[] = {
        {{"check", missing}, 66},
        {{"check", m_var.pathOf("dangling.xml")}, 66},
        {{"check", closed}, 66},
        {{"check", "--json", good, missing}, 66},
        {{"check", "--strict", wrong, closed}, 66},
        {{"check", "--var-path", var, missing}, 66},
        {{"check", fifo}, 3},
        {{"check", m_var.pathOf("closed")}, 3},
        {{"check", "--var-path", var}, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        const ToolRun run = oskaval(c.arguments, unprivileged);
        EXPECT_EQ(run.status, c.status) << run.out << run.err;
        EXPECT_TRUE(contains(run.out, "LOAD_FAILED")) << run.out;
    }
    for (const std::string& file : {closed, closedInCatalogue})
        fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
}

// A folder below the update folder that cannot be read is a failure of the
// walk, not a silence: check names it with the system's reason and ends
// with LOAD_FAILED, --strict or not; list and show name it on standard error; and
// check DIR of such a folder exits 4 as --var-path of one does.
TEST_F(ToolTest, AFolderTheWalkCannotReadFailsTheCheck)
{
    namespace fs = std::filesystem;
    const std::optional<ToolSetting> setting = unprivilegedSetting();
    if (!setting)
        GTEST_SKIP() << "the tool cannot run as an unprivileged user here";
    const ToolSetting& unprivileged = *setting;
    const std::string closed = m_var.pathOf("updateinfo/closed");
    m_var.write("updateinfo/closed/" + kIdMissing + ".xml", offeringDocument(kIdMissing, 1));
    m_var.write("updateinfo/b/" + kIdMissing + ".xml", offeringDocument(kIdMissing, 2));  // so that all else is taken
    fs::permissions(closed, fs::perms::none);
    const std::string failure = closed + ": LOAD_FAILED: the catalogue's walk cannot read this folder, so a document "
                                         "in it may be left out: Permission denied [folder-not-read]";
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"check", "--var-path", m_var.path()},
          std::vector<std::string>{"check", "--strict", "--var-path", m_var.path()},
          std::vector<std::string>{"check", m_var.pathOf("updateinfo")}}) {
        SCOPED_TRACE(testing::PrintToString(arguments));
        const ToolRun run = oskaval(arguments, unprivileged);
        EXPECT_EQ(run.status, 3) << run.out << run.err;
        const std::vector<std::string> out = lines(run.out);
        EXPECT_NE(std::find(out.begin(), out.end(), failure), out.end()) << run.out;
        EXPECT_EQ(out.back(), "3 documents seen: 3 taken, 0 not taken; 1 failure of the walk") << run.out;
    }
    // SARIF says that the run failed, and why.
    const ToolRun sarif = oskaval({"check", "--var-path", m_var.path(), "--format", "sarif"}, unprivileged);
    EXPECT_EQ(sarif.status, 3);
    const QJsonObject invocation = json(sarif.out)
                                       .object()
                                       .value("runs")
                                       .toArray()
                                       .at(0)
                                       .toObject()
                                       .value("invocations")
                                       .toArray()
                                       .at(0)
                                       .toObject();
    EXPECT_FALSE(invocation.value("executionSuccessful").toBool(true)) << sarif.out;
    EXPECT_EQ(invocation.value("toolExecutionNotifications")
                  .toArray()
                  .at(0)
                  .toObject()
                  .value("descriptor")
                  .toObject()
                  .value("id")
                  .toString(),
              "folder-not-read")
        << sarif.out;
    const ToolRun list = oskaval({"list", "--var-path", m_var.path()}, unprivileged);
    EXPECT_EQ(list.status, 0);
    EXPECT_TRUE(contains(list.err, "oskaval: " + closed + ": the catalogue's walk cannot read this folder"))
        << list.err;
    // show walks up to the winner: of an identifier no document holds, to the end.
    const ToolRun show = oskaval({"show", "00000000-0000-4000-8000-0000000000ff", "--var-path", m_var.path()},
                                 unprivileged);
    EXPECT_EQ(show.status, 1);
    EXPECT_TRUE(contains(show.err, "oskaval: " + closed + ": the catalogue's walk cannot read this folder"))
        << show.err;

    const ToolRun folder = oskaval({"check", "--strict", closed}, unprivileged);
    EXPECT_EQ(folder.status, 4);
    EXPECT_EQ(folder.err, "oskaval: the folder " + closed + " cannot be read: Permission denied\n");
    fs::permissions(closed, fs::perms::owner_all);
}
#endif

TEST_F(ToolTest, ListsEveryOfferingAsTableAndJson)
{
    const ToolRun table = oskaval({"list", "--var-path", m_var.path()});
    EXPECT_EQ(table.status, 0);
    // The document of the wrong shape is counted, with the command that explains it.
    EXPECT_EQ(table.err, "oskaval: 1 document below " + m_var.path() +
                             "/updateinfo/ was not taken; 'oskaval check "
                             "--var-path " +
                             m_var.path() + "' says why\n");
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
    // Written as the records come, it is still the text QJsonDocument gives
    // the whole array, also when it is empty.
    EXPECT_EQ(asJson.out, document.toJson(QJsonDocument::Indented).toStdString());
    TempFolder empty;
    empty.makeFolder("updateinfo");
    EXPECT_EQ(oskaval({"list", "--json", "--var-path", empty.path()}).out, "[\n]\n");

    // The configuration is parsed where it was read: a temporary folder that
    // cannot be written (its name is a file's) changes nothing.
    const std::string notAFolder = m_var.write("not-a-folder", "");
    ToolSetting noTemporaryFolder;
    noTemporaryFolder.environment = {{"TMPDIR", notAFolder}, {"TMP", notAFolder}, {"TEMP", notAFolder}};
    const ToolRun sandboxed = oskaval({"--json", "--config", config, "list"}, noTemporaryFolder);
    EXPECT_EQ(sandboxed.status, 0) << sandboxed.err;
    EXPECT_EQ(sandboxed.out, asJson.out);
}

TEST_F(ToolTest, MissingUpdateFolderExits4)
{
    const std::string var = m_var.pathOf("nowhere");
    const std::string file = m_var.write("file/updateinfo", "");
    const struct {
        std::string varPath;
        std::string message;
    } folders[] = {
        {var, var + "/updateinfo/ does not exist"},
        {m_var.pathOf("file"), m_var.pathOf("file") + "/updateinfo/ is not a folder"},
    };
    for (const auto& folder : folders) {
        for (const std::vector<std::string>& arguments :
             {std::vector<std::string>{"list"}, {"list", "--json"}, {"show", kIdA}, {"check"}}) {
            std::vector<std::string> withFolder = arguments;
            withFolder.insert(withFolder.end(), {"--var-path", folder.varPath});
            SCOPED_TRACE(testing::PrintToString(withFolder));
            const ToolRun run = oskaval(withFolder);
            EXPECT_EQ(run.status, 4);
            EXPECT_EQ(run.out, "");
            EXPECT_EQ(run.err, "oskaval: the update folder " + folder.message + "\n");
        }
    }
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

    // Named for the identifier, but of the wrong shape: the reason for the
    // candidate, and not the library's line 131 that it explains.
    const ToolRun broken = oskaval({"show", kIdMissing, "--var-path", m_var.path()});
    EXPECT_EQ(broken.status, 1);
    EXPECT_EQ(broken.out, "");
    EXPECT_EQ(broken.err.rfind("oskaval: no offering " + kIdMissing + ": ", 0), 0u) << broken.err;
    EXPECT_FALSE(contains(broken.err, "[131]")) << broken.err;
    EXPECT_FALSE(contains(broken.err, "LIVEUPDATE")) << broken.err;
    EXPECT_TRUE(contains(broken.err, kIdMissing + ".xml:3:1: INVALID_CONTENT: expected \"<VersionNumber>\" here"))
        << broken.err;

    const ToolRun none = oskaval({"show", "ffffffff-1111-2222-3333-444444444444", "--var-path", m_var.path()});
    EXPECT_EQ(none.status, 1);
    EXPECT_TRUE(
        contains(none.err, "no document in " + m_var.path() + "/updateinfo/ has a file name that begins with it"))
        << none.err;

    // In JSON, nothing found is an object too: the identifier, NOT_FOUND,
    // and the verdicts on the documents named for it.
    const struct {
        std::string id;
        std::vector<std::string> codes;  // of the documents named for it
    } notFound[] = {
        {"ffffffff-1111-2222-3333-444444444444", {}},
        {kIdMissing, {"missing-element"}},
    };
    for (const auto& c : notFound) {
        SCOPED_TRACE(c.id);
        const ToolRun run = oskaval({"show", "--json", c.id, "--var-path", m_var.path()});
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err, "");
        const QJsonObject object = json(run.out).object();
        EXPECT_EQ(keysOf(object), (std::set<std::string>{"applicationId", "result", "documents"}));
        EXPECT_EQ(object.value("applicationId").toString().toStdString(), c.id);
        EXPECT_EQ(object.value("result").toString(), "NOT_FOUND");
        std::vector<std::string> codes;
        for (const QJsonValue& named : object.value("documents").toArray())
            codes.push_back(named.toObject().value("code").toString().toStdString());
        EXPECT_EQ(codes, c.codes);
    }
}

TEST(ToolCheckTest, ReportsEachFileWithTheMembersThatApply)
{
    TempFolder folder;
    ToolSetting inFolder;
    inFolder.workingFolder = folder.path();
    folder.write("good.xml", offeringDocument(kIdA, 7));
    folder.write("wrong-shape.xml",
                 "<serviceOffering>\n  <ApplicationId>" + kIdA + "</ApplicationId>\n</serviceOffering>");
    folder.write("malformed.xml",
                 "<serviceOffering>\n<ApplicationId><&&&&&&&-aaaa-bbbb-cccc-dddddddddddd</ApplicationId>"
                 "<VersionNumber>1</VersionNumber></serviceOffering>");
    const ToolRun run = oskaval({"check", "good.xml", "--json", "wrong-shape.xml", "missing.xml", "./malformed.xml"},
                                inFolder);
    EXPECT_EQ(run.status, 66);  // missing.xml is no input at all
    EXPECT_FALSE(contains(run.err, "LIVEUPDATE")) << run.err;
    const QJsonArray results = json(run.out).array();
    ASSERT_EQ(results.size(), 4);

    const QJsonObject good = results[0].toObject();
    EXPECT_EQ(keysOf(good), (std::set<std::string>{"file", "result", "applicationId", "versionNumber", "warnings"}));
    EXPECT_EQ(good.value("file").toString(), "good.xml");
    EXPECT_EQ(good.value("result").toString(), "SUCCESS");
    EXPECT_EQ(good.value("applicationId").toString().toStdString(), kIdA);
    EXPECT_EQ(good.value("versionNumber").toInt(), 7);

    const QJsonObject shape = results[1].toObject();
    EXPECT_EQ(keysOf(shape), (std::set<std::string>{"file", "result", "line", "column", "code", "message", "faults"}));
    EXPECT_EQ(shape.value("result").toString(), "INVALID_CONTENT");
    EXPECT_EQ(shape.value("code").toString(), "missing-element");
    EXPECT_EQ(shape.value("line").toInt(), 3);
    EXPECT_EQ(shape.value("column").toInt(), 1);
    EXPECT_EQ(shape.value("message").toString(),
              "expected \"<VersionNumber>\" here, before \"</serviceOffering>\": the tag is missing");

    const QJsonObject missing = results[2].toObject();
    EXPECT_EQ(keysOf(missing), (std::set<std::string>{"file", "result", "code", "message", "faults"}));
    EXPECT_EQ(missing.value("result").toString(), "LOAD_FAILED");
    EXPECT_EQ(missing.value("code").toString(), "cannot-open");
#if defined(_WIN32)
    // The system's own words follow, in the system's language.
    EXPECT_TRUE(missing.value("message").toString().startsWith("the file cannot be opened: "));
#else
    EXPECT_EQ(missing.value("message").toString(), "the file cannot be opened: No such file or directory");
#endif

    const QJsonObject malformed = results[3].toObject();
    EXPECT_EQ(keysOf(malformed),
              (std::set<std::string>{"file", "result", "line", "column", "code", "message", "faults"}));
    EXPECT_EQ(malformed.value("file").toString(), "./malformed.xml");
    EXPECT_EQ(malformed.value("result").toString(), "LOAD_FAILED");
    EXPECT_EQ(malformed.value("code").toString(), "not-well-formed");
    EXPECT_EQ(malformed.value("line").toInt(), 2);
    EXPECT_TRUE(malformed.value("message").toString().startsWith("the XML parser says: "));

    // The exit status is the highest result; text names the place.
    const ToolRun text = oskaval({"check", "good.xml", "wrong-shape.xml"}, inFolder);
    EXPECT_EQ(text.status, 2);
    EXPECT_TRUE(contains(text.out, "good.xml: SUCCESS: ApplicationId " + kIdA + ", VersionNumber 7\n")) << text.out;
    EXPECT_TRUE(contains(text.out, "wrong-shape.xml:3:1: INVALID_CONTENT: expected \"<VersionNumber>\" here, before "
                                   "\"</serviceOffering>\": the tag is missing [missing-element]\n"))
        << text.out;
    EXPECT_EQ(oskaval({"check", "good.xml"}, inFolder).status, 0);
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
            checked.insert(
                {object.value("applicationId").toString().toStdString(), object.value("versionNumber").toInt()});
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

namespace {

// True when a bold line (.B, .BR, .BI) of the manual page holds `word`.
bool boldInManual(const std::string& manual, const std::string& word)
{
    for (const std::string& line : lines(manual)) {
        if (line.rfind(".B", 0) != 0)
            continue;
        std::size_t at = line.find(' ');
        while (at != std::string::npos) {
            const std::size_t start = line.find_first_not_of(" \",", at);
            if (start == std::string::npos)
                break;
            at = line.find_first_of(" \",", start);
            if (line.substr(start, at == std::string::npos ? std::string::npos : at - start) == word)
                return true;
        }
    }
    return false;
}

}  // namespace

// The installed manual page and --help name the same commands, options and
// exit statuses.
TEST(ToolUsageTest, ManualPageAgreesWithHelp)
{
    std::ifstream file(OSKAVAL_INSTALLED_MANUAL);
    ASSERT_TRUE(file.good()) << OSKAVAL_INSTALLED_MANUAL;
    std::string manual((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(manual.rfind(".TH OSKAVAL 1 ", 0), 0u);
    // troff writes a hyphen of an option as "\-".
    for (std::size_t at = manual.find("\\-"); at != std::string::npos; at = manual.find("\\-", at))
        manual.erase(at, 1);

    const std::string help = oskaval({"--help"}).out;
    for (const std::string& line : lines(help)) {
        if (line.rfind("  -", 0) != 0)
            continue;
        // "  -q, --quiet     check: ..." names -q and --quiet.
        std::size_t at = 2;
        while (at < line.size() && line[at] == '-') {
            const std::size_t end = line.find_first_of(", ", at);
            const std::string option = line.substr(at, end - at);
            EXPECT_TRUE(boldInManual(manual, option)) << option;
            at = line.find_first_not_of(", ", end);
        }
    }
    for (const std::string command : {"list", "show", "check", "fix", "new", "explain", "lsp"}) {
        EXPECT_TRUE(contains(help, "oskaval " + command)) << command;
        EXPECT_TRUE(contains(manual, ".B oskaval " + command)) << command;
    }
    const std::string statuses = help.substr(help.find("Exit status:"));
    for (const std::string status : {"0", "1", "2", "3", "4", "5", "64", "66", "70", "73", "74"}) {
        EXPECT_TRUE(contains(statuses, status)) << status;
        EXPECT_TRUE(boldInManual(manual.substr(manual.find(".SH EXIT STATUS")), status)) << status;
    }
}

// The manual page's list of codes is the tool's table: the same codes, in
// the same order, each with the entry that 'oskaval explain CODE' prints.
TEST(ToolUsageTest, ManualPageListsEveryCodeAsExplainDoes)
{
    std::ifstream file(OSKAVAL_INSTALLED_MANUAL);
    ASSERT_TRUE(file.good()) << OSKAVAL_INSTALLED_MANUAL;
    const std::string manual((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The words of a text, without troff's escapes, one blank between them.
    const auto words = [](std::string text) {
        for (const std::string escape : {"\\-", "\\&"})
            for (std::size_t at = text.find(escape); at != std::string::npos; at = text.find(escape, at))
                text.erase(at, escape == "\\-" ? 1 : 2);
        std::string joined;
        for (char c : text)
            if (c != ' ' && c != '\n')
                joined += c;
            else if (!joined.empty() && joined.back() != ' ')
                joined += ' ';
        while (!joined.empty() && joined.back() == ' ')
            joined.pop_back();
        return joined;
    };

    const std::size_t from = manual.find("\n.SH CODES\n");
    ASSERT_NE(from, std::string::npos);
    const std::size_t to = manual.find("\n.SH ", from + 1);
    std::vector<std::pair<std::string, std::string>> listed;  // code, entry
    const std::vector<std::string> section = lines(manual.substr(from, to - from));
    for (std::size_t i = 0; i + 1 < section.size(); ++i) {
        if (section[i] != ".TP" || section[i + 1].rfind(".B ", 0) != 0)
            continue;
        std::string entry;
        std::size_t k = i + 2;
        for (; k < section.size() && section[k] != ".TP"; ++k)
            entry += section[k] + "\n";
        listed.emplace_back(words(section[i + 1].substr(3)), words(entry));
        i = k - 1;
    }

    const ToolRun all = oskaval({"explain"});
    EXPECT_EQ(all.status, 0);
    EXPECT_EQ(all.err, "");
    // Entries of two lines, "CODE (KIND)" and the paragraph, a blank line
    // between them.
    std::vector<std::pair<std::string, std::string>> explained;
    const std::vector<std::string> out = lines(all.out);
    for (std::size_t i = 0; i + 1 < out.size(); i += 3) {
        const std::size_t blank = out[i].find(' ');
        explained.emplace_back(out[i].substr(0, blank), words(out[i].substr(blank + 1) + " " + out[i + 1]));
    }
    EXPECT_GE(explained.size(), 11u) << all.out;
    EXPECT_EQ(listed, explained);

    // Each entry alone, as the list has it.
    for (const auto& [code, entry] : explained) {
        SCOPED_TRACE(code);
        const ToolRun one = oskaval({"explain", code});
        EXPECT_EQ(one.status, 0);
        EXPECT_EQ(lines(one.out).size(), 2u) << one.out;
        EXPECT_EQ(one.out.rfind(code + " (", 0), 0u) << one.out;
        // As a message shows it, in brackets, and in any case.
        std::string shouted = code;
        std::transform(shouted.begin(), shouted.end(), shouted.begin(),
                       [](unsigned char c) { return std::toupper(c); });
        EXPECT_EQ(oskaval({"explain", "[" + code + "]"}).out, one.out);
        EXPECT_EQ(oskaval({"explain", shouted}).out, one.out);
    }
}

namespace {

std::string installedManual(const std::string& section, const std::string& page)
{
    std::string path = OSKAVAL_INSTALLED_MANUAL;
    path.replace(path.rfind("man1/oskaval.1"), std::string("man1/oskaval.1").size(), section + "/" + page);
    std::ifstream file(path);
    EXPECT_TRUE(file.good()) << path;
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// `text` without troff's escapes for a hyphen, a backslash, a quote and
// nothing.
std::string untroffed(std::string text)
{
    for (const auto& [escape, plain] :
         std::vector<std::pair<std::string, std::string>>{{"\\-", "-"}, {"\\e", "\\"}, {"\\(dq", "\""}, {"\\&", ""}})
        for (std::size_t at = text.find(escape); at != std::string::npos; at = text.find(escape, at + plain.size()))
            text.replace(at, escape.size(), plain);
    return text;
}

}  // namespace

// oskaval-document(5) lists every warning that 'oskaval explain' knows, in
// its order.
TEST(ToolUsageTest, DocumentManualListsEveryWarningAsExplainDoes)
{
    const std::string manual = installedManual("man5", "oskaval-document.5");
    const std::size_t from = manual.find("\n.SH WARNINGS\n");
    ASSERT_NE(from, std::string::npos);
    const std::vector<std::string> section = lines(manual.substr(from, manual.find("\n.SH ", from + 1) - from));
    std::vector<std::string> listed;
    for (std::size_t i = 0; i + 1 < section.size(); ++i)
        if (section[i] == ".TP" && section[i + 1].rfind(".B ", 0) == 0)
            listed.push_back(untroffed(section[i + 1].substr(3)));
    std::vector<std::string> warnings;
    for (const std::string& line : lines(oskaval({"explain"}).out))
        if (line.size() > 10 && line.compare(line.size() - 10, 10, " (warning)") == 0)
            warnings.push_back(line.substr(0, line.size() - 10));
    EXPECT_GE(warnings.size(), 8u);
    EXPECT_EQ(listed, warnings);
}

// oskaval(1)'s JSON example is JSON, with the keys and codes that check
// gives the documents it names.
TEST(ToolUsageTest, ManualPageJsonExampleIsWhatCheckWrites)
{
    const std::string manual = installedManual("man1", "oskaval.1");
    const std::size_t section = manual.find("\n.SH JSON\n");
    ASSERT_NE(section, std::string::npos);
    const std::size_t from = manual.find("\n.nf\n", section);
    const std::size_t to = manual.find("\n.fi\n", from);
    ASSERT_LT(to, manual.find("\n.SH ", section + 1));
    const QJsonArray example = json(untroffed(manual.substr(from + 5, to - from - 5))).array();
    ASSERT_EQ(example.size(), 2);
    const QJsonObject refused = example.at(1).toObject();
    const std::string file = refused.value("file").toString().toStdString();
    const ToolRun run = oskaval({"check", "--json", std::string(OSKAVAL_SOURCE_DIR) + "/examples/" + file});
    const QJsonObject checked = json(run.out).array().at(0).toObject();
    for (const char* key : {"code", "line", "column", "result"}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(refused.value(key), checked.value(key)) << run.out;
    }
    EXPECT_EQ(example.at(0).toObject().value("warnings").toArray().at(0).toObject().value("code").toString(),
              "duplicate-application-id");
}
