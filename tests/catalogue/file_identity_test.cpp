// Whether two names name one file, and which entries of a walk are files
// given by name: by what the system resolves the names to, not by how they
// are spelled.
#include "TempFolder.h"

#include "catalogue/EntryWalk.h"
#include "catalogue/FileIdentity.h"
#include "catalogue/FileNames.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace oskaval;

// The file at the bytes `path`, as the tool names it.
QString named(const std::string& path) { return argumentFromSystem(QByteArray::fromStdString(path)); }

TEST(FileIdentityTest, TwoNamesAreOneFileWhenTheSystemResolvesThemToOne)
{
    TempFolder root;
    root.write("a/A.xml", "a");
    root.write("b/A.xml", "b");
    root.write("A.xml", "root");
    root.write("deep/A.xml", "deep");
    root.makeFolder("a/sub");
    root.makeFolder("deep/a");
    const bool links = TempFolder::canLink();
    if (links) {
        root.link(root.pathOf("a/A.xml"), "L.xml");
        root.link(root.pathOf("a"), "linked");
        root.link(root.pathOf("deep/a"), "deeper");
    }
    const struct {
        const char* name;
        std::string first;
        std::string second;
        bool same;
        bool needsLinks;
    } cases[] = {
        {"another spelling", "a/A.xml", "a/./sub/../A.xml", true, false},
        {"the same name in another folder", "a/A.xml", "b/A.xml", false, false},
        {"a link to the file", "L.xml", "a/A.xml", true, true},
        {"a folder reached through a link", "linked/A.xml", "a/A.xml", true, true},
        // ".." after a link leaves the folder the link leads to, as the
        // system takes it: not the spelling's parent.
        {"'..' after a linked folder", "deeper/../A.xml", "deep/A.xml", true, true},
        {"'..' after a linked folder, not by its spelling", "deeper/../A.xml", "A.xml", false, true},
        {"a file not yet saved, by another spelling", "a/New.xml", "a/sub/../New.xml", true, false},
        {"a file not yet saved, through a linked folder", "linked/New.xml", "a/New.xml", true, true},
        {"a file not yet saved and a file of its folder", "a/New.xml", "a/A.xml", false, false},
        {"a file not yet saved, in a folder not made yet", "none/x/../New.xml", "none/New.xml", true, false},
        {"files not yet saved in two folders", "a/New.xml", "b/New.xml", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsLinks && !links)
            continue;
        const QString first = named(root.pathOf(c.first));
        const QString second = named(root.pathOf(c.second));
        EXPECT_EQ(fileIdentity(first) == fileIdentity(second), c.same)
            << fileIdentity(first).toStdString() << " / " << fileIdentity(second).toStdString();
        FileIdentities identities;
        EXPECT_TRUE(identities.add(first));
        EXPECT_EQ(identities.contains(second), c.same);
        EXPECT_EQ(identities.add(second), !c.same);
    }
}

#ifndef _WIN32
// A hard link has a real path of its own, and a name whose bytes do not
// decode is the name of its file and of no other.
TEST(FileIdentityTest, HardLinksAndNamesThatDoNotDecode)
{
    TempFolder root;
    root.write("a/A.xml", "a");
    fs::create_hard_link(root.pathOf("a/A.xml"), root.pathOf("H.xml"));
    root.write("u\xFE/A.xml", "fe");
    root.write("u\xFF/A.xml", "ff");
    root.link(root.pathOf("u\xFE"), "l1");
    root.link(root.pathOf("u\xFF"), "l2");
    const struct {
        const char* name;
        std::string first;
        std::string second;
        bool same;
    } cases[] = {
        {"a hard link", "H.xml", "a/A.xml", false},
        {"a folder whose name does not decode, through a link", "l1/A.xml", "u\xFE/A.xml", true},
        {"folders whose names differ in a byte that does not decode", "l1/A.xml", "l2/A.xml", false},
        {"a file not yet saved there", "l1/New.xml", "u\xFE/New.xml", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fileIdentity(named(root.pathOf(c.first))) == fileIdentity(named(root.pathOf(c.second))), c.same);
    }
}
#endif

// The entries of a walk that are files given by name: the file itself, a
// link to it and a file reached through a linked folder, however the
// walked folder is named; an entry is one of them exactly when its path,
// asked alone, is.
TEST(FileIdentityTest, AWalksEntriesAreTheFilesTheyLeadTo)
{
    if (!TempFolder::canLink())
        GTEST_SKIP() << "this system makes no symbolic links";
    TempFolder root;
    root.write("w/a/A.xml", "a");
    root.write("w/b/A.xml", "b");
    root.write("w/c.xml", "c");
    root.write("outside/O.xml", "o");
    root.write("outside/P.xml", "p");
    root.link(root.pathOf("w/a/A.xml"), "w/L.xml");
    root.link(root.pathOf("outside"), "w/out");
    root.link(root.pathOf("w"), "lw");
    const std::set<std::string> inW = {"a/A.xml", "L.xml", "out/O.xml"};
    std::vector<std::pair<std::string, std::set<std::string>>> walked = {
        {root.pathOf("w"), inW}, {root.pathOf("lw"), inW}, {root.pathOf("lw/../w"), inW}};
#ifndef _WIN32
    root.write("u\xFE/A.xml", "fe");
    root.write("u\xFE/B.xml", "fe");
    root.write("u\xFF/A.xml", "ff");
    root.link(root.pathOf("u\xFE"), "lu");
    walked.emplace_back(root.pathOf("u\xFE"), std::set<std::string>{"A.xml"});
#endif
    FileIdentities given;
    given.add(named(root.pathOf("lw/a/A.xml")));
    given.add(named(root.pathOf("outside/O.xml")));
#ifndef _WIN32
    given.add(named(root.pathOf("lu/A.xml")));
    given.add(named(root.pathOf("u\xFF/B.xml")));  // not there; B.xml of u\xFE is another file
#endif
    for (const auto& [folder, expected] : walked) {
        SCOPED_TRACE(folder);
        std::set<std::string> found;
        for (const WalkEntry& entry : walkEntries(QByteArray::fromStdString(folder))) {
            if (entry.fate != oskaval::Fate::Document)
                continue;
            const std::string path = entry.systemPath.toStdString();
            const bool holds = given.contains(entry);
            EXPECT_EQ(holds, given.contains(named(path))) << path;
            if (holds)
                found.insert(path.substr(folder.size() + 1));
        }
        EXPECT_EQ(found, expected);
    }
}

}  // namespace
