// oskaval fix as an author uses it, on the installed binary: what it
// repairs, that check then takes the result, that a second run changes
// nothing, that --diff writes nothing and git apply takes its patch, and
// what it leaves alone.
#include "OfferingText.h"
#include "TempFolder.h"
#include "ToolRun.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QJsonArray>
#include <QProcess>
#include <QStandardPaths>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace {

const std::string kIdA = "3f2b8c1e-6d4a-4e9b-a7c2-1b5e9d0f4a38";
const std::string kIdB = "8a41d6f0-2c7e-4b13-9e58-c0d3a7b6e912";
const std::string kIdC = "c59e0a7d-41b8-4f26-8d3c-6e2f9b1a0c75";
const std::string kIdD = "5e7a9c02-8b14-4d6f-a3e1-9c0b2d4f6a87";
const std::string kBom = "\xEF\xBB\xBF";

// Every file below `folder` (relative path -> bytes), hidden ones too.
std::map<std::string, std::string> filesBelow(const std::string& folder)
{
    std::map<std::string, std::string> files;
    QDirIterator walk(QString::fromStdString(folder), QDir::Files | QDir::Hidden | QDir::System,
                      QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        const std::string path = walk.next().toStdString();
        std::ifstream in(path, std::ios::binary);
        files[path.substr(folder.size() + 1)] = std::string(std::istreambuf_iterator<char>(in),
                                                            std::istreambuf_iterator<char>());
    }
    return files;
}

int git(const std::string& folder, const QStringList& arguments)
{
    QProcess process;
    process.setWorkingDirectory(QString::fromStdString(folder));
    process.start(QStringLiteral("git"), arguments);
    process.waitForFinished(60000);
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

}  // namespace

std::string utf16(const std::string& ascii, bool littleEndian)
{
    std::string wide = littleEndian ? "\xFF\xFE" : "\xFE\xFF";
    for (const char c : ascii)
        wide += littleEndian ? std::string{c, '\0'} : std::string{'\0', c};
    return wide;
}

// What check takes of the documents below `folder`: each file's name with
// the ApplicationId and VersionNumber it binds.
std::map<std::string, std::string> takenBelow(const std::string& folder)
{
    std::map<std::string, std::string> taken;
    for (const QJsonValue& result : json(oskaval({"check", "--json", folder}).out).array()) {
        const QJsonObject object = result.toObject();
        if (object.value("result").toString() == "SUCCESS")
            taken[QFileInfo(object.value("file").toString()).fileName().toStdString()] =
                object.value("applicationId").toString().toStdString() + " " +
                std::to_string(object.value("versionNumber").toInt());
    }
    return taken;
}

// Each document alone: repaired as far as its repairs go and taken by
// check afterwards exactly when fix says 0, with the values its author
// wrote, under the name a lookup finds; or, when a fault needs its author,
// left byte for byte as it was. A second run changes nothing.
TEST(ToolFixTest, RepairsWhatItCanAndASecondRunChangesNothing)
{
    const std::string good = offeringDocument(kIdA, 7);
    const std::string body = offeringBody(kIdA, "7") + "\n";
    const std::string words = "<serviceOffering><!-- words --><ApplicationId>" + kIdA +
                              "</ApplicationId><VersionNumber>7</VersionNumber></serviceOffering>\n";
    const struct {
        const char* name;
        std::string file;
        std::string text;
        int status;
        std::string exact;  // the document afterwards, when the test knows it byte for byte
    } cases[] = {
        {"taken as it is", kIdA + ".xml", good, 0, good},
        {"a byte-order mark", kIdA + ".xml", kBom + good, 0, good},
        {"a name without the identifier", "offering.xml", good, 0, good},
        {"a byte-order mark and a name", "offering.xml", kBom + good, 0, good},
        {"UTF-16, little-endian", kIdA + ".xml", utf16(good, true), 0, ""},
        {"UTF-16, big-endian", kIdA + ".xml", utf16(good, false), 0, ""},
        {"single quotes in the declaration", kIdA + ".xml", "<?xml version='1.0'?>\n" + body, 0, good},
        {"typographic quotes in the declaration", kIdA + ".xml", "<?xml version=\u201C1.0\u201D?>\n" + body, 0, good},
        {"an encoding and standalone", kIdA + ".xml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n" + body, 0, ""},
        {"braces around the identifier", kIdA + ".xml",
         "<?xml version=\"1.0\"?>\n" + offeringBody("{" + kIdA + "}", "7") + "\n", 0, good},
        {"blanks around the identifier", kIdA + ".xml",
         "<?xml version=\"1.0\"?>\n" + offeringBody("  " + kIdA + "\n  ", "7") + "\n", 0, good},
        {"an element name in another case", kIdA + ".xml",
         "<?xml version=\"1.0\"?>\n<serviceOffering>\n  <ApplicationId>" + kIdA +
             "</ApplicationId>\n  <versionnumber>7</versionnumber>\n</serviceOffering>\n",
         0, good},
        {"the root's name in another case, in both its tags", kIdA + ".xml",
         replacedAll(good, "serviceOffering", "ServiceOffering"), 0, good},
        {"ApplicationId's name in another case, in both its tags, under another name", "offering.xml",
         replacedAll(good, "ApplicationId", "applicationId"), 0, good},
        {"a root of the same name inside the root: nothing written", kIdA + ".xml",
         "<ServiceOffering>" + replacedAll(body, "serviceOffering", "ServiceOffering") + "</ServiceOffering>\n", 2,
         "<ServiceOffering>" + replacedAll(body, "serviceOffering", "ServiceOffering") + "</ServiceOffering>\n"},
        {"VersionNumber before ApplicationId", kIdA + ".xml",
         "<serviceOffering><VersionNumber>7</VersionNumber><ApplicationId>" + kIdA +
             "</ApplicationId></serviceOffering>\n",
         0, ""},
        {"a byte-order mark, single quotes and braces", "offering.xml",
         kBom + "<?xml version='1.0'?>\n" + offeringBody("{" + kIdA + "}", "7") + "\n", 0, good},
        {"a comment with words", kIdA + ".xml", words, 2, words},
        {"a mark and a comment with words: nothing written", kIdA + ".xml", kBom + words, 2, kBom + words},
        {"a VersionNumber of 1.0", kIdA + ".xml", offeringBody(kIdA, "1.0"), 2, offeringBody(kIdA, "1.0")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        folder.write(c.file, c.text);
        const ToolRun run = oskaval({"fix", folder.pathOf(c.file)});
        EXPECT_EQ(run.status, c.status) << run.out << run.err;
        const std::map<std::string, std::string> after = filesBelow(folder.path());
        if (c.status == 0) {
            EXPECT_EQ(takenBelow(folder.path()), (std::map<std::string, std::string>{{kIdA + ".xml", kIdA + " 7"}}));
            EXPECT_EQ(after.size(), 1u);
        } else {
            EXPECT_TRUE(contains(run.out, ": needs its author: ")) << run.out;
            EXPECT_EQ(after, (std::map<std::string, std::string>{{c.file, c.text}}));
        }
        if (!c.exact.empty()) {
            EXPECT_EQ(after.begin()->second, c.exact);
        }
        const ToolRun again = oskaval({"fix", folder.path()});
        EXPECT_EQ(again.status, c.status) << again.out;
        EXPECT_EQ(filesBelow(folder.path()), after);
    }
}

// Without FILE, the configured catalogue, as check takes it; every
// document is judged and the summary counts them.
TEST(ToolFixTest, FixesTheConfiguredCatalogue)
{
    TempFolder var;
    var.write("updateinfo/a/" + kIdA + ".xml", kBom + offeringDocument(kIdA, 1));
    var.write("updateinfo/b/misnamed.xml", offeringDocument(kIdB, 2));
    var.write("updateinfo/.hidden.xml", kBom + offeringDocument(kIdB, 3));  // not a document of the catalogue
    const ToolRun run = oskaval({"fix", "--var-path", var.path()});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_TRUE(contains(run.out, "2 documents seen: 2 fixed, 0 taken as they were, 0 for the author\n")) << run.out;
    EXPECT_EQ(filesBelow(var.path()),
              (std::map<std::string, std::string>{{"updateinfo/a/" + kIdA + ".xml", offeringDocument(kIdA, 1)},
                                                  {"updateinfo/b/" + kIdB + ".xml", offeringDocument(kIdB, 2)},
                                                  {"updateinfo/.hidden.xml", kBom + offeringDocument(kIdB, 3)}}));
    EXPECT_EQ(oskaval({"check", "--var-path", var.path()}).status, 0);
}

// The project file, as check reads it: its var-path gives fix without
// arguments the documents check takes, from the working folder or below it;
// the command line wins and --no-config leaves it; a malformed one is a
// usage error that names its line. A warning it ignores for a document is
// not repaired (misnamed-file: the name stays), while the document's other
// repairs are made; strict and error leave fix as it is.
TEST(ToolFixTest, TakesTheProjectFileAsCheckDoes)
{
    const std::string inA = "updateinfo/a/misnamed.xml";  // a byte-order mark, and a name without its identifier
    const std::string inB = "updateinfo/b/old.xml";       // a name without its identifier only
    const std::string fixedA = "updateinfo/a/" + kIdA + ".xml";
    const std::string fixedB = "updateinfo/b/" + kIdB + ".xml";
    const struct {
        const char* name;
        std::string file;  // .oskaval in the var folder
        std::vector<std::string> arguments;
        std::string folder;  // the working folder, below the var folder
        int status;
        std::string a, b;  // where each document is afterwards (empty: as it was)
        std::string said;  // in standard output, or standard error for 64 and 4
    } cases[] = {
        {"var-path", "[check]\nvar-path = .\n", {"fix"}, "", 0, fixedA, fixedB, "2 fixed"},
        {"found above the working folder",
         "[check]\nvar-path = .\n",
         {"fix"},
         "sub/deeper",
         0,
         fixedA,
         fixedB,
         "../../updateinfo/a/misnamed.xml: fixed: byte-order-mark, misnamed-file"},
        {"the command line's --var-path wins",
         "[check]\nvar-path = .\n",
         {"fix", "--var-path", "nowhere"},
         "",
         4,
         "",
         "",
         "nowhere"},
        {"--no-config",
         "[check]\nvar-path = .\n",
         {"fix", "--no-config"},
         "",
         4,
         "",
         "",
         "no update folder is configured"},
        {"ignore: the names stay, the mark goes",
         "[check]\nvar-path = .\nignore = misnamed-file\n",
         {"fix"},
         "",
         0,
         inA,
         "",
         "1 fixed, 1 taken as they were"},
        {"--ignore, as check takes it",
         "[check]\nvar-path = .\n",
         {"fix", "--ignore", "misnamed-file"},
         "",
         0,
         inA,
         "",
         "updateinfo/a/misnamed.xml: fixed: byte-order-mark\n"},
        {"a path's ignore: its name stays, another's goes",
         "[check]\nvar-path = .\n[path:updateinfo/b/*]\nignore = "
         "misnamed-file\n",
         {"fix"},
         "",
         0,
         fixedA,
         "",
         "1 fixed, 1 taken as they were"},
        {"a path's ignore, FILE given",
         "[path:updateinfo/a/*]\nignore = misnamed-file\n",
         {"fix", inA, inB},
         "",
         0,
         inA,
         fixedB,
         "2 fixed"},
        {"--diff takes it too",
         "[check]\nvar-path = .\nignore = misnamed-file\n",
         {"fix", "--diff"},
         "",
         0,
         "",
         "",
         "1 to fix, 1 taken as they were"},
        {"strict and error speak of check only",
         "[check]\nvar-path = .\nstrict = true\nerror = misnamed-file\n",
         {"fix"},
         "",
         0,
         fixedA,
         fixedB,
         "2 fixed"},
        {"a malformed file",
         "[check]\nvar-path = .\n\nstrict = maybe\n",
         {"fix"},
         "",
         64,
         "",
         "",
         "/.oskaval: line 4: [check] strict takes true or false, not 'maybe'"},
        {"a malformed file, FILE given",
         "[check]\nignore = nothing\n",
         {"fix", inA},
         "",
         64,
         "",
         "",
         "line 2: [check] ignore: 'nothing' is not a code of oskaval"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder var;
        var.makeFolder("sub/deeper");
        var.write(inA, kBom + offeringDocument(kIdA, 1));
        var.write(inB, offeringDocument(kIdB, 2));
        var.write(".oskaval", c.file);
        ToolSetting setting;
        setting.workingFolder = c.folder.empty() ? var.path() : var.pathOf(c.folder);
        const ToolRun run = oskaval(c.arguments, setting);
        EXPECT_EQ(run.status, c.status) << run.out << run.err;
        // With --diff the reports go to standard error, and the patch renames nothing.
        EXPECT_TRUE(contains(c.status == 64 || c.status == 4 || run.out.rfind("diff --git", 0) == 0 ? run.err : run.out,
                             c.said))
            << run.out << run.err;
        EXPECT_FALSE(contains(run.out, "rename from")) << run.out;
        std::map<std::string, std::string> expected = {{".oskaval", c.file}};
        expected[c.a.empty() ? inA : c.a] = c.a.empty() || c.a == inA ? kBom + offeringDocument(kIdA, 1)
                                                                      : offeringDocument(kIdA, 1);
        expected[c.b.empty() ? inB : c.b] = offeringDocument(kIdB, 2);
        if (c.a == inA)
            expected[inA] = offeringDocument(kIdA, 1);  // its mark taken away, its name kept
        EXPECT_EQ(filesBelow(var.path()), expected);
    }
}

// Many documents in several folders, written by several writers: each is
// fixed, and the reports come in the walk's order, as check gives it.
TEST(ToolFixTest, ManyDocumentsAreReportedInTheWalksOrder)
{
    TempFolder var;
    for (int folder = 0; folder < 6; ++folder)
        for (int i = 0; i < 40; ++i) {
            char id[37];
            std::snprintf(id, sizeof id, "%08x-0000-4000-8000-%012x", folder, i);
            var.write("updateinfo/f" + std::to_string(folder) + "/" + id + ".xml",
                      kBom + offeringDocument(id, static_cast<unsigned>(i)));
        }
    const ToolRun run = oskaval({"fix", "--var-path", var.path()});
    EXPECT_EQ(run.status, 0) << run.err;
    std::vector<std::string> fixed;
    for (const std::string& line : lines(run.out))
        if (contains(line, ": fixed: byte-order-mark"))
            fixed.push_back(line.substr(0, line.find(": fixed: ")));
    std::vector<std::string> walked;
    for (const QJsonValue& result : json(oskaval({"check", "--json", "--var-path", var.path()}).out).array()) {
        EXPECT_EQ(result.toObject().value("result").toString(), "SUCCESS");
        walked.push_back(result.toObject().value("file").toString().toStdString());
    }
    EXPECT_EQ(fixed.size(), 240u);
    EXPECT_EQ(fixed, walked);
}

// --diff writes nothing; git apply takes its patch, renames included, and
// the result is what fix itself writes.
TEST(ToolFixTest, DiffWritesNothingAndGitAppliesIt)
{
    if (QStandardPaths::findExecutable(QStringLiteral("git")).isEmpty())
        GTEST_SKIP() << "git is not installed";
    TempFolder repository;
    ASSERT_EQ(git(repository.path(), {"init", "-q"}), 0);
    repository.write("updateinfo/" + kIdA + ".xml", kBom + offeringDocument(kIdA, 1));
    repository.write("updateinfo/sub/misnamed.xml", kBom + offeringDocument(kIdB, 2));
    repository.write("updateinfo/words.xml", "<serviceOffering><!-- words --></serviceOffering>\n");
    repository.write("updateinfo/wide/" + kIdC + ".xml", utf16(offeringDocument(kIdC, 3), true));
    repository.write("updateinfo/case/" + kIdD + ".xml",
                     replacedAll(replacedAll(offeringDocument(kIdD, 4), "serviceOffering", "ServiceOffering"),
                                 "ApplicationId", "applicationId"));
    const std::map<std::string, std::string> before = filesBelow(repository.path() + "/updateinfo");
    ToolSetting inRepository;
    inRepository.workingFolder = repository.path();
    const ToolRun diff = oskaval({"fix", "--diff", "updateinfo"}, inRepository);
    EXPECT_EQ(diff.status, 2);  // words.xml needs its author
    EXPECT_EQ(filesBelow(repository.path() + "/updateinfo"), before);
    EXPECT_TRUE(
        contains(diff.out, "rename from updateinfo/sub/misnamed.xml\nrename to updateinfo/sub/" + kIdB + ".xml\n"))
        << diff.out;
    EXPECT_TRUE(contains(diff.out, "\nGIT binary patch\n")) << diff.out;
    // A name's case, mended in the start and the end tag by one repair.
    EXPECT_TRUE(contains(diff.out, "-<ServiceOffering>\n+<serviceOffering>\n-  <applicationId>" + kIdD +
                                       "</applicationId>\n+  <ApplicationId>" + kIdD + "</ApplicationId>\n"))
        << diff.out;
    EXPECT_TRUE(contains(diff.out, "-</ServiceOffering>\n+</serviceOffering>\n")) << diff.out;
    EXPECT_TRUE(contains(diff.err, "[comment-with-words]")) << diff.err;
    repository.write("fix.patch", diff.out);
    ASSERT_EQ(git(repository.path(), {"apply", "--check", "fix.patch"}), 0) << diff.out;
    ASSERT_EQ(git(repository.path(), {"apply", "fix.patch"}), 0);
    const std::map<std::string, std::string> patched = filesBelow(repository.path() + "/updateinfo");

    TempFolder written;
    for (const auto& [path, bytes] : before)
        written.write(path, bytes);
    EXPECT_EQ(oskaval({"fix", written.path()}).status, 2);
    EXPECT_EQ(filesBelow(written.path()), patched);
}

// What fix leaves alone, and says why: a document reached through a link
// out of the folder given, a name another file holds, a FILE that does not
// exist (66, as check), and a write the system refuses (73).
TEST(ToolFixTest, LeavesAloneWhatItMayNotWrite)
{
    TempFolder outside;
    const std::string elsewhere = outside.write("elsewhere.xml", kBom + offeringDocument(kIdA, 1));
    TempFolder folder;
    const std::string misnamed = folder.write("misnamed.xml", offeringDocument(kIdA, 2));
    const std::string holder = folder.write(kIdA + ".xml", offeringDocument(kIdA, 3));

    const ToolRun taken = oskaval({"fix", misnamed});
    EXPECT_EQ(taken.status, 73) << taken.out;
    EXPECT_TRUE(contains(taken.out, "misnamed.xml: not written: another file holds the new name already")) << taken.out;
    EXPECT_EQ(filesBelow(folder.path()).size(), 2u);

    const ToolRun missing = oskaval({"fix", folder.pathOf("missing.xml")});
    EXPECT_EQ(missing.status, 66);
    EXPECT_TRUE(contains(missing.out, "[cannot-open]")) << missing.out;

    EXPECT_EQ(oskaval({"fix", "-"}).status, 64);
    EXPECT_EQ(oskaval({"fix", "--json"}).status, 64);
    EXPECT_EQ(oskaval({"check", "--diff"}).status, 64);

    if (TempFolder::canLink()) {
        folder.link(elsewhere, "link.xml");
        const ToolRun linked = oskaval({"fix", folder.pathOf("link.xml")});
        EXPECT_EQ(linked.status, 2);
        EXPECT_TRUE(contains(linked.out, "a link that leads outside the folder given")) << linked.out;
        EXPECT_EQ(filesBelow(outside.path()).at("elsewhere.xml"), kBom + offeringDocument(kIdA, 1));
    }

#ifndef _WIN32
    // A folder the user may read but not write.
    namespace fs = std::filesystem;
    ToolSetting unprivileged;
    unprivileged.unprivileged = true;
    unprivileged.workingFolder = "/";
    TempFolder closed;
    const std::string document = closed.write(kIdB + ".xml", kBom + offeringDocument(kIdB, 1));
    fs::permissions(closed.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                       fs::perms::others_read | fs::perms::others_exec);
    if (oskaval({"--version"}, unprivileged).status == 0 && ::access(closed.path().c_str(), W_OK) == 0 &&
        ::geteuid() == 0) {
        const ToolRun refused = oskaval({"fix", document}, unprivileged);
        EXPECT_EQ(refused.status, 73) << refused.out << refused.err;
        EXPECT_TRUE(contains(refused.out, ": not written: no new file can be made beside it: Permission denied"))
            << refused.out;
        EXPECT_EQ(filesBelow(closed.path()),
                  (std::map<std::string, std::string>{{kIdB + ".xml", kBom + offeringDocument(kIdB, 1)}}));
    }
#endif
}
