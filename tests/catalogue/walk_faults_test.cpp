// The reporting walk under faults of the system's calls: a folder whose
// reading fails part-way (readdir() with EIO, as a failing disk gives it),
// an entry whose type the system will not tell (fstatat() with ENOMEM), and
// a link whose real path the system cannot find (realpath() and readlink()
// with EIO). The
// calls are replaced in this program for the paths a test names; everything
// else passes through to the C library.
#include "OfferingText.h"
#include "TempFolder.h"

#include "catalogue/CatalogueWalk.h"
#include "catalogue/EntryWalk.h"

#include <gtest/gtest.h>

#include <QFile>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The folder whose reading fails after its first entry, and the name whose
// examination fails; empty: none.
std::string g_failingFolder;
std::string g_unexaminable;
std::string g_unresolvable;  // the path whose real path cannot be found
std::atomic<int> g_entriesGiven{0};
std::atomic<int> g_failingFolderReads{0};

std::string pathOfDescriptor(int descriptor)
{
    char path[4096];
    const ssize_t length = ::readlink(("/proc/self/fd/" + std::to_string(descriptor)).c_str(), path, sizeof path);
    return length > 0 ? std::string(path, static_cast<std::size_t>(length)) : std::string();
}

}  // namespace

extern "C" dirent* readdir(DIR* folder)
{
    using Readdir = dirent* (*)(DIR*);
    static const Readdir real = reinterpret_cast<Readdir>(::dlsym(RTLD_NEXT, "readdir"));
    if (g_failingFolder.empty() || pathOfDescriptor(::dirfd(folder)) != g_failingFolder)
        return real(folder);
    ++g_failingFolderReads;
    // One name besides "." and "..", then the disk fails.
    for (;;) {
        dirent* const entry = real(folder);
        if (!entry || std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
            return entry;
        if (g_entriesGiven.fetch_add(1) == 0)
            return entry;
        errno = EIO;
        return nullptr;
    }
}

extern "C" int fstatat(int folder, const char* name, struct stat* info, int flags)
{
    using Fstatat = int (*)(int, const char*, struct stat*, int);
    static const Fstatat real = reinterpret_cast<Fstatat>(::dlsym(RTLD_NEXT, "fstatat"));
    if (!g_unexaminable.empty() && g_unexaminable == name) {
        errno = ENOMEM;
        return -1;
    }
    return real(folder, name, info, flags);
}

extern "C" char* realpath(const char* path, char* resolved)
{
    using Realpath = char* (*)(const char*, char*);
    static const Realpath real = reinterpret_cast<Realpath>(::dlsym(RTLD_NEXT, "realpath"));
    if (!g_unresolvable.empty() && g_unresolvable == path) {
        errno = EIO;
        return nullptr;
    }
    return real(path, resolved);
}

// The system's real path look-up reads the link with readlink(), which
// fails for that path too (realpath() reads it inside the C library).
extern "C" ssize_t readlink(const char* path, char* target, std::size_t size)
{
    using Readlink = ssize_t (*)(const char*, char*, std::size_t);
    static const Readlink real = reinterpret_cast<Readlink>(::dlsym(RTLD_NEXT, "readlink"));
    if (!g_unresolvable.empty() && g_unresolvable == path) {
        errno = EIO;
        return -1;
    }
    return real(path, target, size);
}

namespace {

QString qpath(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }

class WalkFaultsTest : public testing::Test {
protected:
    ~WalkFaultsTest() override
    {
        g_failingFolder.clear();
        g_unexaminable.clear();
        g_unresolvable.clear();
    }
};

}  // namespace

// The entries read before the failure are reported, then the folder as not
// read, with the system's reason; the walk goes on with the other folders.
TEST_F(WalkFaultsTest, AFolderWhoseReadingFailsPartWayIsReportedWithItsReason)
{
    TempFolder folder;
    for (const char* name : {"sub/a.xml", "sub/b.xml", "sub/c.xml", "other/d.xml"})
        folder.write(name, offeringDocument("aaaaaaaa-1111-4111-8111-111111111111", 1));
    g_failingFolder = folder.pathOf("sub");
    g_entriesGiven = 0;
    int documents = 0;
    int inSub = 0;
    std::vector<std::string> failures;
    for (const oskaval::WalkEntry& entry : oskaval::walkEntries(qpath(folder.path()))) {
        documents += entry.fate == oskaval::Fate::Document ? 1 : 0;
        inSub += entry.fate == oskaval::Fate::Document && entry.systemPath.startsWith(g_failingFolder.c_str());
        if (entry.isWalkFailure())
            failures.push_back(entry.systemPath.toStdString() + ": " + entry.reason);
    }
    EXPECT_EQ(inSub, 1);
    EXPECT_EQ(documents, 2);  // and other/d.xml
    EXPECT_EQ(failures,
              std::vector<std::string>{g_failingFolder + ": reading it stopped part-way: " + std::strerror(EIO)});
}

// A link whose target the system will not examine is a failure of the walk
// too; the rest is walked.
TEST_F(WalkFaultsTest, AnEntryThatCannotBeExaminedIsReportedWithItsReason)
{
    TempFolder folder;
    const std::string document = folder.write("a.xml", offeringDocument("aaaaaaaa-1111-4111-8111-111111111111", 1));
    folder.link(document, "link.xml");
    g_unexaminable = "link.xml";
    std::vector<std::string> said;
    for (const oskaval::WalkEntry& entry : oskaval::walkEntries(qpath(folder.path())))
        said.push_back(entry.systemPath.toStdString() + " " + oskaval::fateName(entry.fate) + " " + entry.reason);
    std::sort(said.begin(), said.end());
    EXPECT_EQ(said, (std::vector<std::string>{document + " document ",
                                              folder.pathOf("link.xml") + " not-examined " + std::strerror(ENOMEM)}));
}

// A linked folder whose real path the system cannot find is an entry the
// walk cannot examine, with the system's reason: it is not entered, so no
// document is met twice, and the walk goes on.
TEST_F(WalkFaultsTest, ALinkWhoseRealPathCannotBeFoundIsAFailureOfTheWalk)
{
    if (!TempFolder::canLink())
        GTEST_SKIP() << "no symbolic links here";
    TempFolder folder;
    for (const char* name : {"real/a.xml", "real/b.xml", "other/c.xml"})
        folder.write(name, offeringDocument("aaaaaaaa-1111-4111-8111-111111111111", 1));
    folder.link(folder.pathOf("real"), "linked");
    g_unresolvable = folder.pathOf("linked");
    std::vector<std::string> documents, failures;
    for (const oskaval::WalkEntry& entry : oskaval::walkEntries(qpath(folder.path()))) {
        if (entry.fate == oskaval::Fate::Document)
            documents.push_back(entry.systemPath.toStdString().substr(folder.path().size()));
        if (entry.isWalkFailure())
            failures.push_back(entry.systemPath.toStdString() + ": " + entry.reason);
    }
    std::sort(documents.begin(), documents.end());
    // Whichever of the two the folder lists first, the real folder is walked
    // once and the link is not entered.
    EXPECT_EQ(documents, (std::vector<std::string>{"/other/c.xml", "/real/a.xml", "/real/b.xml"}));
    EXPECT_EQ(failures,
              std::vector<std::string>{g_unresolvable + ": its real path cannot be found: " + std::strerror(EIO)});
}

// A listing and a lookup leave hidden folders unread; check's walk reads
// them to say what they hold.
TEST_F(WalkFaultsTest, OnlyTheReportingOfHiddenFoldersReadsThem)
{
    TempFolder folder;
    folder.write("a.xml", offeringDocument("aaaaaaaa-1111-4111-8111-111111111111", 1));
    for (const char* name : {".git/x.xml", ".git/y.xml", ".git/objects/z.xml"})
        folder.write(name, "not a document");
    g_failingFolder = folder.pathOf(".git");
    for (const oskaval::HiddenFolders hidden : {oskaval::HiddenFolders::REPORT, oskaval::HiddenFolders::LEAVE_UNREAD}) {
        const bool report = hidden == oskaval::HiddenFolders::REPORT;
        SCOPED_TRACE(report ? "reported" : "left unread");
        g_entriesGiven = 0;
        g_failingFolderReads = 0;
        oskaval::CatalogueWalk walk(qpath(folder.path()), hidden);
        oskaval::EntryFate fate;
        ServiceOfferingEntity record;
        int taken = 0, belowHidden = 0, failures = 0;
        while (walk.next(fate, record)) {
            taken += fate.fate() == oskaval::Fate::Taken ? 1 : 0;
            belowHidden += fate.entry.fate == oskaval::Fate::BelowHiddenFolder ? 1 : 0;
            failures += fate.entry.isWalkFailure() ? 1 : 0;
        }
        EXPECT_EQ(taken, 1);
        EXPECT_EQ(g_failingFolderReads > 0, report);
        EXPECT_EQ(belowHidden > 0, report);
        EXPECT_EQ(failures, report ? 1 : 0);  // its reading fails part-way
    }
}

namespace {

// Lowers the process's limit of open descriptors so that `spare` more can
// be opened, for the life of the object.
class DescriptorLimit {
public:
    explicit DescriptorLimit(int spare)
    {
        ::getrlimit(RLIMIT_NOFILE, &m_saved);
        const int lowestFree = ::dup(0);
        ::close(lowestFree);
        struct rlimit lowered = m_saved;
        lowered.rlim_cur = static_cast<rlim_t>(lowestFree + spare);
        ::setrlimit(RLIMIT_NOFILE, &lowered);
    }
    ~DescriptorLimit() { ::setrlimit(RLIMIT_NOFILE, &m_saved); }
    DescriptorLimit(const DescriptorLimit&) = delete;
    DescriptorLimit& operator=(const DescriptorLimit&) = delete;

private:
    struct rlimit m_saved {};
};

std::vector<std::string> walkSaid(const std::string& folder)
{
    std::vector<std::string> said;
    for (const oskaval::WalkEntry& entry : oskaval::walkEntries(qpath(folder)))
        said.push_back(entry.systemPath.toStdString() + " " + oskaval::fateName(entry.fate) + " " + entry.reason);
    return said;
}

}  // namespace

// The walk keeps a listing open for each folder it is inside; a tree deeper
// than the descriptors the process has left is still walked whole and in
// the same order, the outer folders' listings read ahead to free theirs.
// With none left at all, the folder is not read, with the system's reason.
TEST_F(WalkFaultsTest, ATreeDeeperThanTheDescriptorsLeftIsWalkedWhole)
{
    TempFolder folder;
    std::string path;
    for (int level = 0; level < 12; ++level) {
        path += "level" + std::to_string(level) + "/";
        for (const char* name : {"a.xml", "b.txt", "c.xml"})
            folder.write(path + name, offeringDocument("aaaaaaaa-1111-4111-8111-111111111111", 1));
        folder.write(path + "side/d.xml", offeringDocument("aaaaaaaa-1111-4111-8111-111111111111", 1));
    }
    const std::vector<std::string> unlimited = walkSaid(folder.path());
    ASSERT_EQ(unlimited.size(), 12u * 6u);
    for (const int spare : {1, 2, 3, 5}) {
        SCOPED_TRACE(spare);
        std::vector<std::string> limited;
        {
            const DescriptorLimit limit(spare);
            limited = walkSaid(folder.path());
        }
        EXPECT_EQ(limited, unlimited);
    }
    std::vector<std::string> none;
    {
        const DescriptorLimit limit(0);
        none = walkSaid(folder.path());
    }
    EXPECT_EQ(none, (std::vector<std::string>{folder.path() + " not-read " + std::strerror(EMFILE)}));
}
