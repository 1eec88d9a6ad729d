/*
 * Checks which paths the folder walk returns for the pattern "*.xml", by depth, name, link and
 * encoding. The fixture's walk() runs the listing through the test peer and cuts the folder's
 * prefix off, so each test builds a tree in its own temporary folder and compares short relative
 * paths. Where several files are expected, their order is not relied on: the tests compare
 * multisets or counts.
 */
#include "LogCapture.h"
#include "OskavalTestPeer.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <QFile>

#include <algorithm>
#include <set>
#include <vector>

namespace {

class FileWalkTest : public testing::Test {
protected:
    // The listing of `dir` for "*.xml", as paths relative to the folder.
    std::vector<std::string> walk(const std::string& dir)
    {
        Oskaval manager;
        std::vector<std::string> relative;
        const std::string listedDir = asListed(dir);
        for (const QString& file : OskavalTestPeer::readDirectoryFileNames(manager, dir, "*.xml")) {
            // Back to the system's bytes, so that the result compares equal to the names the tests
            // wrote.
            const std::string path = QFile::encodeName(file).toStdString();
            EXPECT_EQ(path.compare(0, listedDir.size(), listedDir), 0) << path;
            relative.push_back(path.substr(listedDir.size()));
        }
        return relative;
    }

    // A multiset keeps duplicates, so a file listed twice fails the comparison that a plain set
    // would pass.
    static std::multiset<std::string> asSet(const std::vector<std::string>& v) { return {v.begin(), v.end()}; }

    TempFolder m_folder;
};

}  // namespace

TEST_F(FileWalkTest, ListsMatchingFilesAtAnyDepth)
{
    m_folder.write("top.xml", "");
    m_folder.write("one/two/three/deep.xml", "");
    m_folder.write("A.XML", "");
    // The folder's own name matches the pattern too, yet only the file inside is expected.
    m_folder.write("x.xml/inside.xml", "");
    m_folder.write(".hidden.xml", "");
    m_folder.write("a.xml.bak", "");
    m_folder.write("notes.txt", "");
    m_folder.write(".hiddenfolder/unseen.xml", "");  // hidden folders are not entered either

    const std::vector<std::string> listed = walk(m_folder.path() + "/");
    EXPECT_EQ(asSet(listed),
              (std::multiset<std::string>{"top.xml", "one/two/three/deep.xml", "A.XML", "x.xml/inside.xml"}));
}

TEST_F(FileWalkTest, MissingFolderGivesNothingAndLogsNothing)
{
    LogCapture log;
    EXPECT_TRUE(walk(m_folder.pathOf("absent/")).empty());
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(FileWalkTest, FollowsLinksToFoldersAndFiles)
{
    if (!TempFolder::canLink())
        GTEST_SKIP() << "this system makes no symbolic links";
    const std::string elsewhere = m_folder.write("elsewhere/far.xml", "");
    m_folder.write("root/near.xml", "");
    m_folder.link(m_folder.pathOf("elsewhere"), "root/linked");
    m_folder.link(elsewhere, "root/alias.xml");
    // Its target is never made, so the walk must leave it out.
    m_folder.link(m_folder.pathOf("nowhere.xml"), "root/dangling.xml");

    EXPECT_EQ(asSet(walk(m_folder.pathOf("root/"))),
              (std::multiset<std::string>{"near.xml", "linked/far.xml", "alias.xml"}));
}

TEST_F(FileWalkTest, EndsOnALinkLoop)
{
    if (!TempFolder::canLink())
        GTEST_SKIP() << "this system makes no symbolic links";
    m_folder.write("root/a.xml", "");
    m_folder.write("root/sub/b.xml", "");
    m_folder.link(m_folder.pathOf("root"), "root/sub/loop");

    const std::vector<std::string> listed = walk(m_folder.pathOf("root/"));
    // Each document is met at least once; the walk does not run round the loop.
    EXPECT_GE(std::count(listed.begin(), listed.end(), "a.xml"), 1);
    EXPECT_GE(std::count(listed.begin(), listed.end(), "sub/b.xml"), 1);
    // Two documents, each allowed one more time through sub/loop: 2 x 2 = 4.
    EXPECT_LE(listed.size(), 4u);
}

TEST_F(FileWalkTest, WalksAFolderWithANonAsciiName)
{
    // The literal is split after \xA9 because a hex escape takes every hex digit that follows, and
    // the "e" of "es" is one.
    m_folder.write("Donn\xC3\xA9"
                   "es/updateinfo/caf\xC3\xA9.xml",
                   "");
    EXPECT_EQ(walk(m_folder.pathOf("Donn\xC3\xA9"
                                   "es/updateinfo/")),
              std::vector<std::string>{"caf\xC3\xA9.xml"});
}
