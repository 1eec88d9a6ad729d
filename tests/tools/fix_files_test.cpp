// fix's edits as a patch that git itself applies, and its writes: in place
// of the document or under a new name, never through a link out of the
// folder, over a file changed since it was read, or onto another file.
#include "SafeWrite.h"
#include "TempFolder.h"
#include "UnifiedDiff.h"
#include "catalogue/DocumentEdits.h"
#include "catalogue/FixPlan.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

using oskaval::Edit;
using oskaval::tool::HeldDocument;
using oskaval::tool::WriteOutcome;

namespace {

std::string readWhole(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool exists(const std::string& path) { return QFile::exists(QString::fromStdString(path)); }

// Runs git in `folder`; returns its exit status, and what it said in `said`.
int git(const std::string& folder, const QStringList& arguments, std::string* said = nullptr)
{
    QProcess process;
    process.setWorkingDirectory(QString::fromStdString(folder));
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("git"), arguments);
    process.waitForFinished(60000);
    if (said)
        *said = process.readAll().toStdString();
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

std::string lines(int from, int to)
{
    std::string text;
    for (int i = from; i <= to; ++i)
        text += "line " + std::to_string(i) + "\n";
    return text;
}

std::string utf16le(const std::string& ascii)
{
    std::string wide = "\xFF\xFE";
    for (const char c : ascii) {
        wide += c;
        wide += '\0';
    }
    return wide;
}

}  // namespace

// Every patch is held to git apply, in a repository that holds the old
// file: it must apply, and leave exactly the bytes and the name the edits
// make.
TEST(UnifiedDiffTest, GitAppliesEveryPatchToTheBytesTheEditsMake)
{
    if (QStandardPaths::findExecutable(QStringLiteral("git")).isEmpty())
        GTEST_SKIP() << "git is not installed";
    const std::string twelve = lines(1, 12);
    const struct {
        const char* name;
        std::string bytes;
        std::vector<Edit> edits;
        std::string newPath;  // empty: the same
        int hunks;            // -1: a binary patch
    } cases[] = {
        {"a byte-order mark taken away", "\xEF\xBB\xBF<a/>\n<b/>\n", {{0, 3, ""}}, "", 1},
        {"two edits far apart, two hunks", twelve, {{7, 0, "x"}, {twelve.size() - 3, 1, "Z"}}, "", 2},
        {"two edits near, one hunk", twelve, {{0, 4, "LINE"}, {14, 4, "LINE"}}, "", 1},
        {"a line end taken away joins two lines", twelve, {{20, 1, ""}}, "", 1},
        {"the last line without a line end", "one\ntwo", {{4, 3, "three"}}, "", 1},
        {"a line end added at the end", "one\ntwo", {{7, 0, "\n"}}, "", 1},
        {"text appended after the last line end", "one\n", {{4, 0, "two\n"}}, "", 1},
        {"carriage returns kept", "<a>\r\n<b >\r\n<c/>\r\n", {{7, 1, ""}}, "", 1},
        {"only a rename", "<a/>\n", {}, "4a2b.xml", 0},
        {"a rename with an edit", lines(1, 3), {{5, 1, "one"}}, "sub folder/\xC3\xA4 new.xml", 1},
        {"UTF-16 made UTF-8", utf16le("<a/>\n"), {{0, 12, "<a/>\n"}}, "", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder repository;
        ASSERT_EQ(git(repository.path(), {"init", "-q"}), 0);
        const std::string oldPath = "sub folder/old doc.xml";
        const std::string newPath = c.newPath.empty() ? oldPath : c.newPath;
        repository.write(oldPath, c.bytes);
        const QByteArray bytes = QByteArray::fromStdString(c.bytes);
        const std::string patch = oskaval::tool::unifiedDiff(oldPath, newPath, bytes, c.edits);
        EXPECT_EQ(patch.rfind("diff --git ", 0), 0u) << patch;
        if (c.hunks >= 0) {
            std::size_t hunks = 0;
            for (std::size_t at = 0; (at = patch.find("\n@@ ", at)) != std::string::npos; ++at)
                ++hunks;
            EXPECT_EQ(hunks, static_cast<std::size_t>(c.hunks)) << patch;
        } else {
            EXPECT_NE(patch.find("\nGIT binary patch\n"), std::string::npos) << patch;
        }
        if (newPath != oldPath) {
            EXPECT_NE(patch.find("\nrename from "), std::string::npos) << patch;
        }
        repository.write("fix.patch", patch);
        std::string said;
        EXPECT_EQ(git(repository.path(), {"apply", "--check", "fix.patch"}, &said), 0) << said << patch;
        EXPECT_EQ(git(repository.path(), {"apply", "fix.patch"}, &said), 0) << said;
        EXPECT_EQ(readWhole(repository.pathOf(newPath)), oskaval::appliedEdits(bytes, c.edits).toStdString());
        EXPECT_EQ(exists(repository.pathOf(oldPath)), newPath == oldPath);
    }
}

TEST(UnifiedDiffTest, NothingChangedIsNoPatch)
{
    EXPECT_EQ(oskaval::tool::unifiedDiff("a.xml", "a.xml", "<a/>\n", {}), "");
    EXPECT_EQ(oskaval::tool::unifiedDiff("a.xml", "a.xml", "<a/>\n", {{1, 1, "a"}}), "");
}

TEST(DocumentEditsTest, EditsAreOrderedAndAnOverlapWaits)
{
    const std::vector<Edit> edits = oskaval::orderedEdits(
        {{6, 2, "Y"}, {0, 3, ""}, {1, 1, "overlaps"}, {3, 0, "+"}, {3, 0, "-"}});
    ASSERT_EQ(edits.size(), 4u);
    EXPECT_EQ(oskaval::appliedEdits("abcdefghij", edits), "+-defYij");
}

// Edits of later rounds, made against the result of the one before, are
// kept as edits of the original: applied to it they give the last result,
// and a place in the result maps back to where it stood.
TEST(DocumentEditsTest, ATrailOfRoundsIsOneSetOfEditsOfTheOriginal)
{
    const QByteArray original = "0123456789";
    const struct {
        const char* name;
        std::vector<std::vector<Edit>> rounds;
        std::string result;
        std::size_t edits;  // how many edits of the original they make
    } cases[] = {
        {"one round", {{{1, 2, "ab"}, {7, 0, "+"}}}, "0ab3456+789", 2},
        {"a later round inside an earlier replacement", {{{2, 3, "abcd"}}, {{3, 1, "X"}}}, "01aXcd56789", 1},
        {"a later round beside it", {{{2, 3, ""}}, {{0, 1, "z"}, {5, 1, "Y"}}}, "z1567Y9", 3},
        {"the whole text, then a part of the new one", {{{0, 10, "abc"}}, {{1, 1, ""}}}, "ac", 1},
        {"an insertion, then an edit that spans it", {{{5, 0, "--"}}, {{4, 4, "#"}}}, "0123#6789", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        oskaval::EditTrail trail(original);
        for (const std::vector<Edit>& round : c.rounds)
            trail.apply(round);
        EXPECT_EQ(trail.current().toStdString(), c.result);
        const std::vector<Edit> edits = trail.edits();
        EXPECT_EQ(edits.size(), c.edits);
        EXPECT_EQ(oskaval::appliedEdits(original, edits).toStdString(), c.result);
        // A byte no round touched maps back to itself.
        const std::size_t last = c.result.size() - 1;
        if (c.result.back() == '9') {
            EXPECT_EQ(trail.originalOffset(last), 9u);
        }
    }
}

namespace {

// Random edits of `bytes`: ordered, none overlapping, some insertions and
// removals, replacements drawn from line ends, blanks and letters.
std::vector<Edit> randomEdits(std::mt19937& random, std::size_t size)
{
    static const char* const kPieces[] = {"", "\n", "a", "bc\n", " ", "\r\n", "<x/>", "\n\n"};
    std::vector<Edit> edits;
    std::size_t at = 0;
    while (at <= size && edits.size() < 6) {
        at += random() % 12;
        if (at > size)
            break;
        const std::size_t length = std::min<std::size_t>(random() % 4, size - at);
        edits.push_back(Edit{at, length, kPieces[random() % 8]});
        at += length + 1;
    }
    return edits;
}

std::string randomLines(std::mt19937& random)
{
    std::string text;
    for (unsigned i = 0, n = random() % 30; i < n; ++i)
        text += std::string(random() % 5, 'x') + (random() % 7 == 0 ? "\r\n" : "\n");
    if (random() % 3 == 0)
        text += "tail";
    return text;
}

}  // namespace

// Any rounds of random edits: the trail's edits of the original give the
// last result, and every byte no round touched maps back to its place.
TEST(DocumentEditsTest, RandomRoundsAreOneSetOfEditsOfTheOriginal)
{
    std::mt19937 random(36);
    for (int run = 0; run < 500; ++run) {
        const QByteArray original = QByteArray::fromStdString(randomLines(random));
        oskaval::EditTrail trail(original);
        for (unsigned round = 0, rounds = 1 + random() % 3; round < rounds; ++round)
            trail.apply(randomEdits(random, static_cast<std::size_t>(trail.current().size())));
        const std::vector<Edit> edits = trail.edits();
        ASSERT_EQ(oskaval::appliedEdits(original, edits), trail.current()) << run;
        for (std::size_t i = 1; i < edits.size(); ++i)
            EXPECT_LE(edits[i - 1].offset + edits[i - 1].length, edits[i].offset) << run;
    }
}

// Random edits of random lines, every patch held to git apply.
TEST(UnifiedDiffTest, GitAppliesPatchesOfRandomEdits)
{
    if (QStandardPaths::findExecutable(QStringLiteral("git")).isEmpty())
        GTEST_SKIP() << "git is not installed";
    std::mt19937 random(5);
    TempFolder repository;
    ASSERT_EQ(git(repository.path(), {"init", "-q"}), 0);
    for (int run = 0; run < 40; ++run) {
        const std::string text = randomLines(random);
        const std::vector<Edit> edits = randomEdits(random, text.size());
        const QByteArray after = oskaval::appliedEdits(QByteArray::fromStdString(text), edits);
        const std::string patch = oskaval::tool::unifiedDiff("doc.xml", "doc.xml", QByteArray::fromStdString(text),
                                                             edits);
        repository.write("doc.xml", text);
        repository.write("fix.patch", patch);
        std::string said;
        if (patch.empty()) {
            EXPECT_EQ(after.toStdString(), text) << run;
            continue;
        }
        EXPECT_EQ(git(repository.path(), {"apply", "fix.patch"}, &said), 0) << run << said << patch;
        EXPECT_EQ(readWhole(repository.pathOf("doc.xml")), after.toStdString()) << run << patch;
    }
}

// One batch of writes in two folders, whose flushes they share: each write
// has the outcome it would have alone, a refused one leaves its document
// as it was, and no file of the batch is left behind.
TEST(SafeWriteTest, ABatchGivesEachWriteItsOwnOutcome)
{
    const struct {
        const char* name;
        std::string file;      // in the folder "a" or "b"
        std::string newBytes;  // empty: the document's own
        std::string newName;   // empty: its own
        bool changedAfterRead;
        WriteOutcome::Status status;
        std::string after;  // the file that holds the document afterwards, and its bytes
        std::string bytesAfter;
    } cases[] = {
        {"new bytes", "a/one.xml", "<one/>\n", "", false, WriteOutcome::WRITTEN, "a/one.xml", "<one/>\n"},
        {"new bytes, new name", "a/two.xml", "<two/>\n", "2.xml", false, WriteOutcome::WRITTEN, "a/2.xml", "<two/>\n"},
        {"only a new name", "b/three.xml", "", "3.xml", false, WriteOutcome::WRITTEN, "b/3.xml", "<old/>\n"},
        {"nothing new", "b/four.xml", "", "", false, WriteOutcome::WRITTEN, "b/four.xml", "<old/>\n"},
        {"a new name another file holds", "a/five.xml", "<five/>\n", "taken.xml", false, WriteOutcome::EXISTS,
         "a/five.xml", "<old/>\n"},
        {"changed since it was read", "b/six.xml", "<six/>\n", "", true, WriteOutcome::CHANGED, "b/six.xml",
         "<changed since/>\n"},
        {"changed, to be renamed", "b/seven.xml", "", "7.xml", true, WriteOutcome::CHANGED, "b/seven.xml",
         "<changed since/>\n"},
    };
    TempFolder folder;
    folder.write("a/taken.xml", "<other/>\n");
    std::vector<oskaval::tool::Replacement> batch;
    oskaval::tool::GivenFolder given(QByteArray::fromStdString(folder.path()));
    for (const auto& c : cases) {
        const std::string path = folder.write(c.file, "<old/>\n");
        batch.push_back(
            {given.hold(QByteArray::fromStdString(path)),
             QByteArray::fromStdString(c.newBytes.empty() ? "<old/>\n" : c.newBytes),
             c.newName.empty() ? std::nullopt : std::optional<QByteArray>(QByteArray::fromStdString(c.newName))});
        ASSERT_EQ(batch.back().held.status, HeldDocument::HELD) << c.name;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    for (const auto& c : cases)
        if (c.changedAfterRead)
            folder.write(c.file, "<changed since/>\n");
    const std::vector<WriteOutcome> outcomes = oskaval::tool::replaceDocuments(batch);
    ASSERT_EQ(outcomes.size(), std::size(cases));
    std::size_t files = 1;  // taken.xml
    for (std::size_t i = 0; i < outcomes.size(); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.name);
        EXPECT_EQ(outcomes[i].status, c.status) << outcomes[i].reason;
        EXPECT_EQ(readWhole(folder.pathOf(c.after)), c.bytesAfter);
        EXPECT_EQ(exists(folder.pathOf(c.file)), c.after == c.file);
        ++files;
    }
    for (const char* sub : {"a", "b"})
        files -= static_cast<std::size_t>(QDir(QString::fromStdString(folder.pathOf(sub)))
                                              .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                                              .size());
    EXPECT_EQ(files, 0u);
    EXPECT_EQ(readWhole(folder.pathOf("a/taken.xml")), "<other/>\n");
}

#ifndef _WIN32
// A document held and replaced: in place or under a new name, with its
// access rights, and with no file of the write left behind.
TEST(SafeWriteTest, ReplacesInPlaceOrUnderANewNameKeepingTheRights)
{
    const struct {
        const char* name;
        std::string newBytes;
        std::string newName;  // empty: its own
    } cases[] = {
        {"new bytes", "<new/>\n", ""},
        {"new bytes, new name", "<new/>\n", "renamed.xml"},
        {"only a new name", "<old/>\n", "renamed.xml"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const std::string path = folder.write("sub/doc.xml", "<old/>\n");
        ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
        const HeldDocument held = oskaval::tool::holdDocument(QByteArray::fromStdString(path),
                                                              QByteArray::fromStdString(folder.path()));
        ASSERT_EQ(held.status, HeldDocument::HELD) << held.reason;
        EXPECT_EQ(held.bytes, "<old/>\n");
        const std::optional<QByteArray> newName = c.newName.empty()
                                                      ? std::nullopt
                                                      : std::optional<QByteArray>(QByteArray::fromStdString(c.newName));
        const WriteOutcome written = oskaval::tool::replaceDocument(held, QByteArray::fromStdString(c.newBytes),
                                                                    newName);
        EXPECT_EQ(written.status, WriteOutcome::WRITTEN) << written.reason;
        const std::string now = folder.pathOf("sub/" + (c.newName.empty() ? std::string("doc.xml") : c.newName));
        EXPECT_EQ(readWhole(now), c.newBytes);
        EXPECT_EQ(exists(path), c.newName.empty());
        struct stat info {};
        ASSERT_EQ(::stat(now.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0640u);
        EXPECT_EQ(QDir(QString::fromStdString(folder.pathOf("sub")))
                      .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                      .size(),
                  1);
    }
}

// What a write refuses, leaving every file as it was.
TEST(SafeWriteTest, RefusesAChangedFileAnExistingNameAndALinkOutOfTheFolder)
{
    TempFolder outside;
    const std::string elsewhere = outside.write("elsewhere.xml", "<old/>\n");
    TempFolder folder;
    const std::string path = folder.write("doc.xml", "<old/>\n");
    const QByteArray root = QByteArray::fromStdString(folder.path());

    // Changed after it was read: by its size, and by its time alone.
    for (const std::string& change : {std::string("<changed/>\n"), std::string("<new/>\n")}) {
        const HeldDocument held = oskaval::tool::holdDocument(QByteArray::fromStdString(path), root);
        ASSERT_EQ(held.status, HeldDocument::HELD);
        ::usleep(20000);
        folder.write("doc.xml", change);
        EXPECT_EQ(oskaval::tool::replaceDocument(held, "<fixed/>\n", std::nullopt).status, WriteOutcome::CHANGED);
        EXPECT_EQ(readWhole(path), change);
        folder.write("doc.xml", "<old/>\n");
    }

    // A new name that another file holds.
    folder.write("taken.xml", "<other/>\n");
    const HeldDocument held = oskaval::tool::holdDocument(QByteArray::fromStdString(path), root);
    for (const std::string& bytes : {std::string("<old/>\n"), std::string("<fixed/>\n")}) {
        EXPECT_EQ(
            oskaval::tool::replaceDocument(held, QByteArray::fromStdString(bytes), QByteArray("taken.xml")).status,
            WriteOutcome::EXISTS);
        EXPECT_EQ(readWhole(path), "<old/>\n");
        EXPECT_EQ(readWhole(folder.pathOf("taken.xml")), "<other/>\n");
    }

    if (!TempFolder::canLink())
        return;
    // A link that leads out of the folder is not held; one that stays in it
    // is written through, and stays a link.
    folder.link(elsewhere, "out.xml");
    EXPECT_EQ(oskaval::tool::holdDocument(QByteArray::fromStdString(folder.pathOf("out.xml")), root).status,
              HeldDocument::OUTSIDE);
    folder.link("doc.xml", "in.xml");
    const HeldDocument linked = oskaval::tool::holdDocument(QByteArray::fromStdString(folder.pathOf("in.xml")), root);
    ASSERT_EQ(linked.status, HeldDocument::HELD);
    EXPECT_EQ(oskaval::tool::replaceDocument(linked, "<fixed/>\n", std::nullopt).status, WriteOutcome::WRITTEN);
    EXPECT_EQ(readWhole(path), "<fixed/>\n");
    EXPECT_EQ(readWhole(elsewhere), "<old/>\n");
    struct stat info {};
    ASSERT_EQ(::lstat(folder.pathOf("in.xml").c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
}
#endif
