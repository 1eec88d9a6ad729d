// Hostile update folders: link loops and dangling links, documents that
// change between the walk and the read, files the process may not read,
// names with line breaks or non-ASCII characters, a huge document, deep
// nesting. Each case states what the queries return and log.
#include "FifoWatchdog.h"
#include "LogCapture.h"
#include "OfferingText.h"
#include "OskavalTestPeer.h"
#include "SanitizerBuild.h"
#include "TempFolder.h"

#include "catalogue/CatalogueWalk.h"
#include "catalogue/DocumentWalk.h"
#include "catalogue/EntryWalk.h"

#include <ConfigurationManager.h>
#include <IXMLTool.h>
#include <Logger.h>
#include <SuiteProbe.h>

#include <gtest/gtest.h>

#include <QFile>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

const std::string kA = "aaaaaaaa-1111-4111-8111-111111111111";
const std::string kB = "bbbbbbbb-2222-4222-8222-222222222222";
const std::string kC = "cccccccc-3333-4333-8333-333333333333";
const std::string kD = "dddddddd-4444-4444-8444-444444444444";
const char kLine131[] = "Oskaval.cpp[131] -> LIVEUPDATE: The file update file does not exist or it is corrupted";

std::string line213(const std::string& path)
{
    return "Oskaval.cpp[213] -> LIVEUPDATE: The file " + path + " can't be open";
}

// The process's peak resident memory so far, in KiB.
long peakResidentKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

std::string narrow(const QString& path) { return QFile::encodeName(path).toStdString(); }

class HostileFoldersTest : public testing::Test {
protected:
    // The records of a listing, as "id@version", sorted.
    std::vector<std::string> listing()
    {
        std::vector<std::string> out;
        for (const ServiceOfferingEntity& entity : m_manager.getServiceOfferings())
            out.push_back(entity.getApplicationID().getValue() + "@" + std::to_string(entity.getVersionNumber()));
        std::sort(out.begin(), out.end());
        return out;
    }

    // The result of a lookup, as "id@version", or the error code.
    std::string lookup(const std::string& id)
    {
        ServiceOfferingEntity entity;
        const Oskaval::Error result = m_manager.getServiceOfferingEntity(UUId(id), entity);
        if (result != Oskaval::SUCCESS)
            return "error " + std::to_string(result);
        return entity.getApplicationID().getValue() + "@" + std::to_string(entity.getVersionNumber());
    }

    // The walk of the update folder, as the queries see it.
    std::vector<std::string> walk(const UpdateFolder& folder)
    {
        std::vector<std::string> out;
        for (const QString& file :
             OskavalTestPeer::readDirectoryFileNames(m_manager, folder.updatePath() + "/", "*.xml"))
            out.push_back(narrow(file));
        return out;
    }

    // Lists the folder while the binding of the first document read runs
    // `change` once (between the walk and the reads of the others); returns
    // the identifiers listed, in order.
    std::vector<std::string> listWhileChanging(const std::function<void()>& change)
    {
        bool changed = false;
        suite_probe::setToolFactory([&](const std::string& document, const boost::any& options) -> IXMLTool* {
            suite_probe::setToolFactory(nullptr);
            changed = true;
            change();
            return bootStrapCreate(document, options);
        });
        const std::list<ServiceOfferingEntity> offerings = m_manager.getServiceOfferings();
        suite_probe::setToolFactory(nullptr);
        EXPECT_TRUE(changed);
        std::vector<std::string> loaded;
        for (const ServiceOfferingEntity& entity : offerings)
            loaded.push_back(entity.getApplicationID().getValue());
        return loaded;
    }

    Oskaval m_manager;
    LogCapture m_log;
};

std::string idOf(const std::string& path) { return fs::path(path).stem().string(); }

// Four valid documents, each in a folder of its own; a test reads their
// order from the walk.
UpdateFolder::Documents fourDocumentsApart()
{
    return {{"1/" + kA + ".xml", offeringDocument(kA, 1)},
            {"2/" + kB + ".xml", offeringDocument(kB, 2)},
            {"3/" + kC + ".xml", offeringDocument(kC, 3)},
            {"4/" + kD + ".xml", offeringDocument(kD, 4)}};
}

}  // namespace

// QDirIterator follows links to folders but enters each real folder once: a
// link back to a folder already on the walk is not entered again, so every
// document is listed once, whichever way the loop is built.
TEST_F(HostileFoldersTest, LinkLoopsEndWithEachDocumentListedOnce)
{
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> links;  // (target, link below updateinfo/)
    };
    const Case cases[] = {
        {"link to the update folder", {{"..", "sub/up"}}},
        {"link to its own folder", {{".", "sub/here"}}},
        {"two folders linking to each other", {{"../other", "sub/toOther"}, {"../sub", "other/toSub"}}},
        {"link to the update folder by absolute path", {{"<update>", "sub/deeper/root"}}},
        {"link that names itself", {{"self.xml", "sub/self.xml"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UpdateFolder folder({{kA + ".xml", offeringDocument(kA, 1)},
                             {"sub/" + kB + ".xml", offeringDocument(kB, 2)},
                             {"other/" + kC + ".xml", offeringDocument(kC, 3)}});
        for (const auto& link : c.links) {
            const std::string target = link.first == "<update>" ? folder.updatePath() : link.first;
            fs::create_directories(fs::path(folder.updatePath() + "/" + link.second).parent_path());
            fs::create_symlink(target, folder.updatePath() + "/" + link.second);
        }
        EXPECT_EQ(listing(), (std::vector<std::string>{kA + "@1", kB + "@2", kC + "@3"}));
        EXPECT_EQ(lookup(kB), kB + "@2");
        EXPECT_TRUE(m_log.lines().empty());
    }
}

namespace {

// Runs `body` in a child process and returns what it returns; "child
// failed: ..." when the child does not end normally.
std::string inChildProcess(const std::function<std::string()>& body)
{
    int channel[2];
    if (pipe(channel) != 0)
        return "skip: no pipe";
    const pid_t child = fork();
    if (child < 0)
        return "skip: no fork";
    if (child == 0) {
        close(channel[0]);
        const std::string result = body();
        const ssize_t written = write(channel[1], result.data(), result.size());
        _exit(written == static_cast<ssize_t>(result.size()) ? 0 : 1);
    }
    close(channel[1]);
    std::string result;
    char buffer[4096];
    ssize_t n;
    while ((n = read(channel[0], buffer, sizeof buffer)) > 0)
        result.append(buffer, static_cast<std::size_t>(n));
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "child failed: " + result;
    return result;
}

// Runs `body` as the unprivileged user "nobody" in a child process and
// returns what it returns. Returns "skip: ..." when this process cannot
// become that user. When the process already runs unprivileged, runs `body`
// here.
std::string asUnprivilegedUser(const std::function<std::string()>& body)
{
    if (geteuid() != 0)
        return body();
    return inChildProcess([&body]() -> std::string {
        const uid_t nobody = 65534;
        if (setgroups(0, nullptr) != 0 || setgid(nobody) != 0 || setuid(nobody) != 0)
            return "skip: cannot become nobody";
        return body();
    });
}

std::string joined(const std::vector<std::string>& parts)
{
    std::string out;
    for (const std::string& part : parts)
        out += part + "|";
    return out;
}

}  // namespace

// The reporting walk decides by the walk's rule from its one home: on a
// folder of every kind of entry, the documents it reports are exactly those
// that the queries' walk lists, spelled alike and in the same order, however
// the folder is given, and what it takes is what the listing returns.
TEST_F(HostileFoldersTest, ReportingWalkTakesWhatTheListingTakes)
{
    UpdateFolder folder({{kA + ".xml", offeringDocument(kA, 1)},
                         {"sub/" + kB + ".xml", offeringDocument(kB, 2)},
                         {"sub/deeper/" + kC + ".XML", offeringDocument(kC, 3)},
                         {"other/" + kD + ".xml", offeringDocument(kD, 4)},
                         {"x.xml/inside.xml", offeringDocument(kA, 5)},
                         {"broken.xml", "<serviceOffering/>"},
                         {"line\nbreak.xml", offeringDocument(kB, 6)},
                         {"caf\xC3\xA9 \t.xml", offeringDocument(kC, 7)},
                         {"bad\xFF.xml", offeringDocument(kD, 8)},
                         {"d\xFE/" + kA + ".xml", offeringDocument(kA, 9)},
                         {kA + ".xml.bak", offeringDocument(kA, 10)},
                         {"notes.txt", "notes"},
                         {".hidden.xml", offeringDocument(kB, 11)},
                         {".cache/" + kC + ".xml", offeringDocument(kC, 12)},
                         {"sub/.deep/more/" + kD + ".xml", offeringDocument(kD, 13)},
                         {"..x.xml", offeringDocument(kA, 14)},
                         {"..d/" + kB + ".xml", offeringDocument(kB, 15)}});
    const std::string update = folder.updatePath();
    const std::vector<std::pair<std::string, std::string>> links = {
        {update + "/" + kA + ".xml", "alias.xml"},  // to a document
        {update + "/other", "linked"},              // to a folder
        {update + "/other", "sub/again"},           // a second link to it
        {"..", "sub/deeper/up"},                    // back to the folder above
        {update, "sub/root"},                       // back to the walked folder
        {"deeper", "sub/down"},                     // into a folder below
        {".cache", "visible"},                      // to a hidden folder
        {".", ".cache/here"},                       // a loop inside a hidden folder
        {update + "/nowhere.xml", "dangling.xml"},  // to nothing
        {"loop.xml", "loop.xml"},                   // to itself
        {"/dev/null", "device.xml"},                // to a device
        {update + "/" + kA + ".xml", ".hidden-link.xml"},
    };
    for (const auto& [target, name] : links)
        fs::create_symlink(target, update + "/" + name);
    // A folder outside, reached only through a link, with a link inside it
    // back to a folder below it: met by a path through the first link, that
    // folder is known by its real path, so the second link is not entered.
    const std::string outside = folder.varPath() + "/outside";
    fs::create_directories(outside + "/sub");
    std::ofstream(outside + "/sub/" + kB + ".xml") << offeringDocument(kB, 14);
    fs::create_symlink(outside + "/sub", outside + "/sub/again");
    fs::create_symlink(outside, update + "/elsewhere");
    ASSERT_EQ(::mkfifo((update + "/fifo.xml").c_str(), 0600), 0);
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = update + "/socket.xml";
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    std::copy(socketPath.begin(), socketPath.end(), address.sun_path);
    ASSERT_EQ(::bind(sock, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);

    for (const std::string& root : {update + "/", update, folder.varPath() + "//updateinfo/"}) {
        SCOPED_TRACE(root);
        const QString given = QFile::decodeName(QByteArray::fromStdString(root));
        const std::list<QString> listed = oskaval::listDocumentFiles(given);
        std::list<QString> reported;
        std::set<oskaval::Fate> reasons;
        // Names that begin with ".." are hidden entries, not the parent.
        std::map<std::string, oskaval::Fate> dotted;
        oskaval::EntryWalk walk(given);
        for (oskaval::WalkEntry entry; walk.next(entry);) {
            if (entry.fate == oskaval::Fate::Document)
                reported.push_back(entry.path);
            reasons.insert(entry.fate);
            const std::string path = narrow(entry.path);
            if (const std::size_t at = path.find("/.."); at != std::string::npos)
                dotted[path.substr(at + 1)] = entry.fate;
            EXPECT_FALSE(entry.isWalkFailure()) << narrow(entry.path) << ": " << entry.reason;
        }
        EXPECT_EQ(reported, listed);
        EXPECT_GE(listed.size(), 8u);
        EXPECT_EQ(dotted,
                  (std::map<std::string, oskaval::Fate>{{"..x.xml", oskaval::Fate::Hidden},
                                                        {"..d", oskaval::Fate::Hidden},
                                                        {"..d/" + kB + ".xml", oskaval::Fate::BelowHiddenFolder}}));
        // Every reason but the failures was given.
        EXPECT_EQ(reasons, (std::set<oskaval::Fate>{oskaval::Fate::Document, oskaval::Fate::Entered,
                                                    oskaval::Fate::NamePattern, oskaval::Fate::Hidden,
                                                    oskaval::Fate::BelowHiddenFolder, oskaval::Fate::NotRegularFile,
                                                    oskaval::Fate::WalkedAlready, oskaval::Fate::UndecodableName}));
    }

    // The engine's fates over the same walk: its records are the listing's.
    std::vector<std::string> taken;
    oskaval::CatalogueWalk engine(QFile::decodeName(QByteArray::fromStdString(update + "/")));
    oskaval::EntryFate fate;
    ServiceOfferingEntity record;
    std::size_t refused = 0;
    while (engine.next(fate, record)) {
        if (fate.fate() == oskaval::Fate::Taken)
            taken.push_back(record.getApplicationID().getValue() + "@" + std::to_string(record.getVersionNumber()));
        refused += fate.fate() == oskaval::Fate::Refused ? 1 : 0;
    }
    std::sort(taken.begin(), taken.end());
    EXPECT_EQ(taken, listing());
    EXPECT_EQ(refused, 1u);  // broken.xml
    ::close(sock);
}

// The reporting walk says what the queries' walk cannot: a folder it may not
// read, with the system's reason, also when it is the walked folder itself.
TEST_F(HostileFoldersTest, ReportingWalkNamesTheFoldersItCannotRead)
{
    UpdateFolder folder({{kA + ".xml", offeringDocument(kA, 1)}, {"closed/" + kC + ".xml", offeringDocument(kC, 3)}});
    fs::permissions(folder.varPath(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    fs::permissions(folder.updatePath(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec |
                                             fs::perms::group_read | fs::perms::others_read);
    fs::permissions(folder.updatePath() + "/" + kA + ".xml", fs::perms::owner_all | fs::perms::others_read);
    fs::permissions(folder.updatePath() + "/closed", fs::perms::none);
    const std::string update = folder.updatePath();
    const std::string result = asUnprivilegedUser([&update] {
        std::string said;
        for (const std::string& root : {update, update + "/closed"}) {
            std::set<std::string> entries;  // in the order of their names, not the system's
            for (const oskaval::WalkEntry& entry :
                 oskaval::walkEntries(QFile::decodeName(QByteArray::fromStdString(root))))
                if (entry.fate != oskaval::Fate::Entered)
                    entries.insert(entry.systemPath.toStdString() + " " + std::to_string(entry.depth) + " " +
                                   oskaval::fateName(entry.fate) + " " + entry.reason + "|");
            for (const std::string& entry : entries)
                said += entry;
            said += "/";
        }
        return said;
    });
    fs::permissions(folder.updatePath() + "/closed", fs::perms::owner_all);
    if (result.rfind("skip:", 0) == 0)
        GTEST_SKIP() << result;
    EXPECT_EQ(result, update + "/" + kA + ".xml 1 document |" + update + "/closed 1 not-read Permission denied|/" +
                          update + "/closed 0 not-read Permission denied|/");
}

// A file the process may not read is listed (the walk does not test access)
// and fails to open: LOAD_FAILED with line 213. A folder it may not read is
// not entered: its documents are not listed and nothing is logged.
TEST_F(HostileFoldersTest, UnreadableFilesAndFoldersAsAnUnprivilegedUser)
{
    UpdateFolder folder({{kA + ".xml", offeringDocument(kA, 1)},
                         {kB + ".xml", offeringDocument(kB, 2)},
                         {"closed/" + kC + ".xml", offeringDocument(kC, 3)}});
    // The temporary folder is private to its owner; let others through.
    fs::permissions(folder.varPath(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    fs::permissions(folder.updatePath(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec |
                                             fs::perms::group_read | fs::perms::others_read);
    fs::permissions(folder.updatePath() + "/" + kA + ".xml",
                    fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
    const std::string unreadable = folder.updatePath() + "/" + kB + ".xml";
    fs::permissions(unreadable, fs::perms::none);
    fs::permissions(folder.updatePath() + "/closed", fs::perms::none);

    const std::string result = asUnprivilegedUser([this] {
        LogCapture log;
        const std::string listed = joined(listing());
        const std::string found = lookup(kB);
        return listed + found + "|" + joined(log.lines());
    });
    if (result.rfind("skip:", 0) == 0)
        GTEST_SKIP() << result;
    EXPECT_EQ(result, joined({kA + "@1", "error 1", line213(unreadable), line213(unreadable), kLine131}));
}

// The line that names a file with a line break in its name is still one line
// in the default log output: the logger writes the break as "\n".
TEST(HostileFileNameTest, LineBreakInANameCannotForgeALogLine)
{
    UpdateFolder folder;
    const std::string forged = "\n2000-01-01T00:00:00.000Z ERROR forged.xml";
    const std::string path = folder.add(kA + forged, offeringDocument(kA, 1));

    Oskaval manager;
    const std::list<QString> files = OskavalTestPeer::readDirectoryFileNames(manager, folder.updatePath() + "/",
                                                                             "*.xml");
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(narrow(files.front()), path);
    ServiceOfferingEntity entity;
    EXPECT_EQ(manager.getServiceOfferingEntity(UUId(kA), entity), Oskaval::SUCCESS);

    fs::remove(path);
    testing::internal::CaptureStderr();
    EXPECT_EQ(OskavalTestPeer::createServiceOfferingEntity(manager, files.front(), entity), Oskaval::LOAD_FAILED);
    const std::string output = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << output;
    EXPECT_NE(output.find(Logger::escapeControlCharacters(line213(path))), std::string::npos) << output;
    EXPECT_EQ(output.back(), '\n');
}

// Folder and file names are taken as the system spells them (UTF-8 here),
// in the configured folder too; a lookup finds a document by the first 36
// characters of such a name.
TEST_F(HostileFoldersTest, NonAsciiFolderAndFileNames)
{
    TempFolder root;
    const std::string varPath = root.makeFolder("Verzeichnis-\xC3\xBC");
    const std::string update = varPath + "/updateinfo";
    fs::create_directories(update + "/donn\xC3\xA9"
                                    "es/\xE6\x97\xA5\xE6\x9C\xAC");
    std::ofstream(update +
                  "/donn\xC3\xA9"
                  "es/\xE6\x97\xA5\xE6\x9C\xAC/" +
                  kA + "-\xC3\xA9t\xC3\xA9.xml")
        << offeringDocument(kA, 1);
    std::ofstream(update + "/\xC3\x9F.xml") << offeringDocument(kB, 2);
    ConfigurationManager::getDefaultInstance(ConfigurationManager::DEFAULT_SCOPE)
        ->setValue("Directories/VarPath", varPath);

    EXPECT_EQ(listing(), (std::vector<std::string>{kA + "@1", kB + "@2"}));
    EXPECT_EQ(lookup(kA), kA + "@1");
    EXPECT_TRUE(m_log.lines().empty());
    suite_probe::removeConfigurationValue("Directories/VarPath");
}

// A 48 MiB document that is almost all white space: half of it before the
// declaration (trimmed before the match), half between two elements (a run
// of non-word characters for the match, white space for the parser). It
// loads, and the process's peak memory grows by a small multiple of its
// size.
TEST_F(HostileFoldersTest, HugeDocumentOfWhiteSpaceLoads)
{
    const std::size_t half = 24u << 20;
    std::string blank;
    blank.reserve(half);
    while (blank.size() < half)
        blank += blank.size() % 80 == 79 ? '\n' : ' ';
    const std::string document = "<serviceOffering><ApplicationId>" + kA + "</ApplicationId>";
    UpdateFolder folder;
    {
        std::ofstream out(folder.updatePath() + "/" + kA + ".xml", std::ios::binary);
        out << blank << "<?xml version=\"1.0\"?>\n"
            << document << blank << "<VersionNumber>7</VersionNumber></serviceOffering>\n";
    }
    blank = std::string();
    ASSERT_GE(fs::file_size(folder.updatePath() + "/" + kA + ".xml"), 2 * half);

    const long before = peakResidentKiB();
    EXPECT_EQ(listing(), std::vector<std::string>{kA + "@7"});
    EXPECT_EQ(lookup(kA), kA + "@7");
    // The text is held a few times over while it is read, converted, trimmed
    // and parsed (about four times its size at the peak); AddressSanitizer
    // also keeps freed memory in quarantine for a while.
    const long documentKiB = static_cast<long>(2 * half / 1024);
    EXPECT_LT(peakResidentKiB() - before, (sanitizer_build::kAddress ? 16 : 8) * documentKiB);
    EXPECT_TRUE(m_log.lines().empty());
}

// A document 30 folders below the update folder is listed with its whole
// path and found by a lookup; so is one at every level on the way.
TEST_F(HostileFoldersTest, ThirtyLevelsOfNesting)
{
    UpdateFolder folder;
    std::string relative;
    std::vector<std::string> expected;
    for (int level = 1; level <= 30; ++level) {
        relative += "level" + std::to_string(level) + "/";
        char id[37];
        std::snprintf(id, sizeof id, "%08d-0000-4000-8000-000000000000", level);
        folder.add(relative + id + ".xml", offeringDocument(id, static_cast<unsigned>(level)));
        expected.push_back(std::string(id) + "@" + std::to_string(level));
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(listing(), expected);
    const std::string deepest = "00000030-0000-4000-8000-000000000000";
    EXPECT_EQ(lookup(deepest), deepest + "@30");
    EXPECT_TRUE(m_log.lines().empty());
}

namespace {

// Every entry below `root`, links not followed: relative path, kind, size,
// modification time and permissions.
std::vector<std::string> snapshot(const std::string& root)
{
    std::vector<std::string> entries;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        struct stat info {};
        EXPECT_EQ(lstat(it->path().c_str(), &info), 0) << it->path();
        entries.push_back(fs::relative(it->path(), root).string() + " mode " + std::to_string(info.st_mode) + " size " +
                          std::to_string(info.st_size) + " mtime " + std::to_string(info.st_mtim.tv_sec) + "." +
                          std::to_string(info.st_mtim.tv_nsec) + " ctime " + std::to_string(info.st_ctim.tv_sec) + "." +
                          std::to_string(info.st_ctim.tv_nsec));
    }
    std::sort(entries.begin(), entries.end());
    return entries;
}

}  // namespace

// The queries only read: after a listing and lookups (one that loads, one
// that finds a broken document, one that finds nothing) the var path and the
// working folder hold the same entries, sizes and times as before.
TEST_F(HostileFoldersTest, QueriesWriteNothing)
{
    UpdateFolder folder({{kA + ".xml", offeringDocument(kA, 1)},
                         {"sub/" + kB + ".xml", "<serviceOffering>broken"},
                         {"sub/deeper/" + kC + ".xml", offeringDocument(kC, 3)},
                         {"notes.txt", "not a document"}});
    fs::create_symlink(folder.updatePath() + "/sub", folder.updatePath() + "/linked");
    std::ofstream(folder.varPath() + "/beside.ini") << "[Directories]\n";
    TempFolder work;
    const fs::path previous = fs::current_path();
    fs::current_path(work.path());

    const std::vector<std::string> before = snapshot(folder.varPath());
    ASSERT_GE(before.size(), 8u);
    EXPECT_FALSE(listing().empty());
    EXPECT_EQ(lookup(kA), kA + "@1");
    EXPECT_EQ(lookup(kB), "error 1");
    EXPECT_EQ(lookup(kD), "error 1");
    EXPECT_EQ(snapshot(folder.varPath()), before);
    EXPECT_TRUE(snapshot(work.path()).empty());
    fs::current_path(previous);
}

// Entries that the walk passes over, beside one document: none is listed,
// opened, read or logged, nothing blocks on them, and a lookup of a name
// among them finds nothing (line 131 each time).
// - A link whose target is missing is not a file to QDir::Files (it counts
//   as a system entry).
// - A name whose bytes are not valid UTF-8 has no text form that QtCore could
//   turn back into the same bytes, and QDirIterator leaves such an entry out.
// - Only regular files are documents: a FIFO or a device that stands in the
//   folder is not listed, and neither is a link to one.
TEST_F(HostileFoldersTest, EntriesThatAreNoDocumentsAreNotListed)
{
    const struct {
        const char* name;
        // Makes the entries beside the document; returns the FIFOs among them.
        std::function<std::vector<std::string>(UpdateFolder&)> make;
        std::vector<std::string> lookedUp;
    } cases[] = {
        {"dangling links",
         [](UpdateFolder& folder) {
             fs::create_symlink(folder.updatePath() + "/absent.xml", folder.updatePath() + "/" + kB + ".xml");
             fs::create_symlink(folder.updatePath() + "/absent", folder.updatePath() + "/gone");
             return std::vector<std::string>{};
         },
         {kB}},
        {"a name that is not UTF-8",
         [](UpdateFolder& folder) {
             folder.add(kB + "-caf\xE9.xml", offeringDocument(kB, 2));
             EXPECT_TRUE(fs::exists(folder.updatePath() + "/" + kB + "-caf\xE9.xml"));
             return std::vector<std::string>{};
         },
         {kB}},
        {"FIFOs and devices, and links to them",
         [](UpdateFolder& folder) {
             const std::string fifo = folder.varPath() + "/fifo";
             const std::string fifoInFolder = folder.updatePath() + "/" + kD + ".xml";
             EXPECT_EQ(mkfifo(fifo.c_str(), 0600), 0);
             EXPECT_EQ(mkfifo(fifoInFolder.c_str(), 0600), 0);
             fs::create_symlink(fifo, folder.updatePath() + "/" + kB + ".xml");
             fs::create_symlink("/dev/zero", folder.updatePath() + "/" + kC + ".xml");
             fs::create_symlink("/dev/null", folder.updatePath() + "/null.xml");
             fs::create_symlink("/dev/tty", folder.updatePath() + "/tty.xml");
             return std::vector<std::string>{fifo, fifoInFolder};
         },
         {kB, kC, kD}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;  // this case's lines only: it takes the sink from m_log
        UpdateFolder folder({{kA + ".xml", offeringDocument(kA, 1)}});
        FifoWatchdog watchdog(c.make(folder));

        EXPECT_EQ(walk(folder), std::vector<std::string>{folder.updatePath() + "/" + kA + ".xml"});
        EXPECT_EQ(listing(), std::vector<std::string>{kA + "@1"});
        for (const std::string& id : c.lookedUp)
            EXPECT_EQ(lookup(id), "error 1") << id;
        EXPECT_EQ(log.lines(), std::vector<std::string>(c.lookedUp.size(), kLine131));
        EXPECT_FALSE(watchdog.fired());
    }
}

// The walk lists every path before any file is read. Here the first document
// read, while it is being bound, replaces the second and the third in walk
// order: both then fail alone as LOAD_FAILED with line 213, and the fourth
// still loads. What takes their place cannot hold the query: the file is
// opened without blocking and checked before a byte is read.
TEST_F(HostileFoldersTest, DocumentsThatChangeBetweenTheWalkAndTheReadFailAlone)
{
    const struct {
        const char* name;
        // Replaces the second and the third document of `order`.
        std::function<void(const std::vector<std::string>& order)> change;
    } cases[] = {
        {"a folder for the second, the third removed",
         [](const std::vector<std::string>& order) {
             fs::remove(order[1]);
             fs::create_directory(order[1]);
             fs::remove(order[2]);
         }},
        {"a FIFO for the second, a link to an endless device for the third",
         [](const std::vector<std::string>& order) {
             fs::remove(order[1]);
             EXPECT_EQ(mkfifo(order[1].c_str(), 0600), 0);
             fs::remove(order[2]);
             fs::create_symlink("/dev/zero", order[2]);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;  // this case's lines only: it takes the sink from m_log
        UpdateFolder folder(fourDocumentsApart());
        const std::vector<std::string> order = walk(folder);
        EXPECT_EQ(order.size(), 4u);
        if (order.size() != 4u)
            continue;
        FifoWatchdog watchdog({order[1]});

        const std::vector<std::string> loaded = listWhileChanging([&] { c.change(order); });
        EXPECT_EQ(loaded, (std::vector<std::string>{idOf(order[0]), idOf(order[3])}));
        EXPECT_EQ(log.lines(), (std::vector<std::string>{line213(order[1]), line213(order[2])}));
        EXPECT_FALSE(watchdog.fired());
    }
}

// A document larger than the catalogue reads whole is never read, on any
// Qt (Qt 5 cannot hold it in one array; Qt 6 would hold it several times
// over): it fails alone with line 213, and the others still load. The file
// is sparse, so it takes no disk space.
TEST_F(HostileFoldersTest, DocumentTooLargeToReadWholeFailsAlone)
{
    UpdateFolder folder({{kB + ".xml", offeringDocument(kB, 2)}});
    const std::string large = folder.add(kA + ".xml", offeringDocument(kA, 1));
    fs::resize_file(large, static_cast<std::uintmax_t>(oskaval::kLargestDocument) + 1);

    EXPECT_EQ(listing(), std::vector<std::string>{kB + "@2"});
    EXPECT_EQ(lookup(kA), "error 1");
    EXPECT_EQ(m_log.lines(), (std::vector<std::string>{line213(large), line213(large), kLine131}));
}

// Files of the kernel that report a size of 0 and yield without end (the
// page map: 8 bytes for each page of the address space, about 24 GB read
// whole) or at least something (the status): each is read no further than
// one byte past its size, and fails alone; the other document still loads.
TEST_F(HostileFoldersTest, FilesThatYieldMoreThanTheirSizeFailAlone)
{
    UpdateFolder folder({{kB + ".xml", offeringDocument(kB, 2)}});
    const std::string pageMap = folder.updatePath() + "/" + kA + ".xml";
    const std::string status = folder.updatePath() + "/" + kA + "_status.xml";
    fs::create_symlink("/proc/self/pagemap", pageMap);
    fs::create_symlink("/proc/self/status", status);

    EXPECT_EQ(listing(), std::vector<std::string>{kB + "@2"});
    EXPECT_EQ(lookup(kA), "error 1");
    std::vector<std::string> lines = m_log.lines();
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines, (std::vector<std::string>{kLine131, line213(pageMap), line213(pageMap), line213(status),
                                               line213(status)}));
}

namespace {

// The process's address space in use now, in bytes.
std::uint64_t addressSpaceInUse()
{
    std::ifstream statm("/proc/self/statm");
    std::uint64_t pages = 0;
    statm >> pages;
    return pages * static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
}

}  // namespace

// A document that the process has no memory to hold fails alone with line
// 213 instead of ending the query: here a child process limits its address
// space to 256 MiB more than it uses, and a 1 GiB document (sparse) cannot
// be read into memory; the other document still loads.
TEST_F(HostileFoldersTest, DocumentThatNoMemoryCanHoldFailsAlone)
{
    if (sanitizer_build::kAddress || sanitizer_build::kThread)
        GTEST_SKIP() << "the sanitizers reserve far more address space than any limit would leave";
    UpdateFolder folder({{kB + ".xml", offeringDocument(kB, 2)}});
    const std::string large = folder.add(kA + ".xml", offeringDocument(kA, 1));
    fs::resize_file(large, std::uintmax_t(1) << 30);

    const std::string result = inChildProcess([this]() -> std::string {
        LogCapture log;
        const rlimit limit{addressSpaceInUse() + (256u << 20), RLIM_INFINITY};
        if (setrlimit(RLIMIT_AS, &limit) != 0)
            return "skip: cannot limit the address space";
        try {
            const std::string listed = joined(listing());
            return listed + joined(log.lines());
        } catch (const std::bad_alloc&) {
            return "the query threw std::bad_alloc";
        }
    });
    if (result.rfind("skip:", 0) == 0)
        GTEST_SKIP() << result;
    EXPECT_EQ(result, joined({kB + "@2", line213(large)}));
}

namespace {

// Makes `depth` nested folders named `name` below `root`, each holding the
// document of the identifier with its level as first group, working from
// one open folder to the next, so that no path grows past what the system
// takes. Returns the documents' paths, shallowest first.
std::vector<std::string> nestedDocuments(const std::string& root, const std::string& name, int depth)
{
    std::vector<std::string> paths;
    std::string path = root;
    int folder = open(root.c_str(), O_RDONLY | O_DIRECTORY);
    for (int level = 1; level <= depth && folder >= 0; ++level) {
        EXPECT_EQ(mkdirat(folder, name.c_str(), 0700), 0);
        const int next = openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY);
        close(folder);
        folder = next;
        char id[37];
        std::snprintf(id, sizeof id, "%08d-0000-4000-8000-000000000000", level);
        const std::string document = offeringDocument(id, static_cast<unsigned>(level));
        const int file = openat(folder, (std::string(id) + ".xml").c_str(), O_WRONLY | O_CREAT, 0600);
        EXPECT_EQ(write(file, document.data(), document.size()), static_cast<ssize_t>(document.size()));
        close(file);
        path += "/" + name;
        paths.push_back(path + "/" + id + ".xml");
    }
    if (folder >= 0)
        close(folder);
    return paths;
}

}  // namespace

// A document whose path is PATH_MAX bytes or longer cannot be opened by the
// system at all: it is never loaded. The walk still lists the first of them
// (each fails with line 213); below a folder whose path is too long for the
// walk it lists nothing more, silently. Every shorter document loads.
TEST_F(HostileFoldersTest, DocumentsPastThePathLengthLimitAreNeverLoaded)
{
    UpdateFolder folder;
    const std::vector<std::string> paths = nestedDocuments(folder.updatePath(), std::string(200, 'n'), 24);
    ASSERT_EQ(paths.size(), 24u);

    std::vector<std::string> loadable;
    std::set<std::string> tooLong;
    for (const std::string& path : paths) {
        const std::string id = fs::path(path).stem().string();
        if (path.size() < PATH_MAX)
            loadable.push_back(id + "@" + std::to_string(std::stoi(id.substr(0, 8))));
        else
            tooLong.insert(line213(path));
    }
    ASSERT_FALSE(loadable.empty());
    ASSERT_FALSE(tooLong.empty());
    EXPECT_EQ(listing(), loadable);
    for (const std::string& line : m_log.lines())
        EXPECT_EQ(tooLong.count(line), 1u) << line;
}
