/*
 * Runs the two catalogue queries, the full listing and the lookup by identifier, against update
 * folders written to disk, and compares the entities, the result code and the captured log lines.
 * Where order matters, the expected order is read from the folder itself, through the test peer or
 * through a separate std::filesystem walk, because the file system decides it. The folder setting
 * lives in a shared default configuration instance, so the tests that set "Directories/VarPath" by
 * hand remove it again at their end.
 */
#include "FileUse.h"
#include "LogCapture.h"
#include "OfferingText.h"
#include "OskavalTestPeer.h"
#include "TempFolder.h"

#include <ConfigurationManager.h>
#include <SuiteProbe.h>

#include <gtest/gtest.h>

#include <Oskaval.h>

#include <QFile>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <memory>

namespace {

// Each identifier has 36 characters (8+4+4+4+12 digits and four dashes), the length a lookup takes
// from a file name. They hold letters so that a request in upper case differs from the file name,
// and their first digits make them sort as kA, kB, kC.
const std::string kA = "11111111-aaaa-4aaa-8aaa-aaaaaaaaaaaa";
const std::string kB = "22222222-bbbb-4bbb-8bbb-bbbbbbbbbbbb";
const std::string kC = "33333333-cccc-4ccc-8ccc-cccccccccccc";
// The number in brackets is part of the compared text, so a logged line that carries another
// number fails these tests.
const char kLine131[] = "Oskaval.cpp[131] -> LIVEUPDATE: The file update file does not exist or it is corrupted";
const char kLine103[] = "Oskaval.cpp[103] -> LIVEUPDATE: Error retrieving UpdatePath";

// Flattens each entity to "identifier@version", for example kA in version 1 to
// "11111111-aaaa-4aaa-8aaa-aaaaaaaaaaaa@1". Order and duplicates are kept, so comparing two such
// vectors checks both.
std::vector<std::string> ids(const std::list<ServiceOfferingEntity>& offerings)
{
    std::vector<std::string> out;
    for (const ServiceOfferingEntity& entity : offerings)
        out.push_back(entity.getApplicationID().getValue() + "@" + std::to_string(entity.getVersionNumber()));
    return out;
}

// The tests set up their folder in the body, when m_manager already exists, so a query has to find
// the update path at the time of the call and not at construction.
class QueriesTest : public testing::Test {
protected:
    Oskaval m_manager;
    LogCapture m_log;
};

}  // namespace

TEST_F(QueriesTest, ListsEveryDocumentThatLoadsInWalkOrder)
{
    // The broken document shares the folder "b" with a good one, which shows that a document that
    // fails costs neither its neighbour nor the rest of the listing.
    UpdateFolder folder({{"a/" + kA + ".xml", offeringDocument(kA, 1)},
                         {"b/" + kB + ".xml", offeringDocument(kB, 2)},
                         {kC + ".xml", offeringDocument(kC, 3)},
                         {"b/broken.xml", "<serviceOffering>not an offering</serviceOffering>"}});
    const std::list<ServiceOfferingEntity> offerings = m_manager.getServiceOfferings();
    std::vector<std::string> listed = ids(offerings);
    // The walk order differs between file systems, so this test sorts it away and checks the set
    // of documents; the order itself is checked in the next test.
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (std::vector<std::string>{kA + "@1", kB + "@2", kC + "@3"}));
    EXPECT_TRUE(m_log.lines().empty());
}

TEST_F(QueriesTest, ListingKeepsTheWalkOrderAndDuplicates)
{
    // a.xml and m/copy.xml hold the same identifier and version, so kA@1 has to be listed twice:
    // the listing merges nothing.
    UpdateFolder folder({{"z.xml", offeringDocument(kC, 3)},
                         {"m/x.xml", offeringDocument(kB, 2)},
                         {"a.xml", offeringDocument(kA, 1)},
                         {"m/copy.xml", offeringDocument(kA, 1)}});
    std::vector<std::string> walkOrder;
    for (const QString& file : OskavalTestPeer::readDirectoryFileNames(m_manager, folder.updatePath() + "/", "*.xml")) {
        const std::string name = QFile::encodeName(file).toStdString();
        // Maps each path to what its document holds. The last branch serves both a.xml and
        // m/copy.xml, whose documents are equal, so it need not tell them apart.
        walkOrder.push_back(name.find("z.xml") != std::string::npos   ? kC + "@3"
                            : name.find("x.xml") != std::string::npos ? kB + "@2"
                                                                      : kA + "@1");
    }
    // Without this check an empty walk and an empty listing would compare as equal and the test
    // would pass on nothing.
    ASSERT_EQ(walkOrder.size(), 4u);
    EXPECT_EQ(ids(m_manager.getServiceOfferings()), walkOrder);
}

TEST_F(QueriesTest, LooksUpByTheFileNamesFirst36Characters)
{
    // id and version are what the entity holds after the call: the loaded document's values on
    // SUCCESS, and on NOT_FOUND the "kept" and 99 stored in it beforehand.
    struct Case {
        const char* name;
        UpdateFolder::Documents documents;
        std::string requested;
        Oskaval::Error result;
        std::string id;
        unsigned version;
    };
    // The file name selects a candidate, not its content: a file named kA that holds kB is found
    // under kA and returns kB. A name shorter than 36 characters is compared whole, extension
    // included, hence the request "ab.xml". Where a backslash is part of the name, "odd\" takes
    // four of the 36 characters and leaves room for only 32 of kA, so that row finds nothing.
    const Case cases[] = {
        {"plain name", {{kA + ".xml", offeringDocument(kA, 4)}}, kA, Oskaval::SUCCESS, kA, 4},
        {"upper-case request",
         {{kA + ".xml", offeringDocument(kA, 4)}},
         "11111111-AAAA-4AAA-8AAA-AAAAAAAAAAAA",
         Oskaval::SUCCESS,
         kA,
         4},
        {"suffix after the id", {{"deep/" + kA + "_old.xml", offeringDocument(kA, 5)}}, kA, Oskaval::SUCCESS, kA, 5},
#ifdef _WIN32
        // A backslash separates folders as "/" does.
        {"backslash before the name", {{"odd\\" + kA + ".xml", offeringDocument(kA, 3)}}, kA, Oskaval::SUCCESS, kA, 3},
#else
        // Only "/" separates folders here: a backslash is part of the name.
        {"backslash in the name",
         {{"odd\\" + kA + ".xml", offeringDocument(kA, 3)}},
         kA,
         Oskaval::NOT_FOUND,
         "kept",
         99},
        {"id before a backslash", {{kA + "\\x.xml", offeringDocument(kA, 3)}}, kA, Oskaval::SUCCESS, kA, 3},
#endif
        {"document holds another id", {{kA + ".xml", offeringDocument(kB, 6)}}, kA, Oskaval::SUCCESS, kB, 6},
        {"no such file", {{kB + ".xml", offeringDocument(kB, 1)}}, kA, Oskaval::NOT_FOUND, "kept", 99},
        {"only candidate broken", {{kA + ".xml", "<broken/>"}}, kA, Oskaval::NOT_FOUND, "kept", 99},
        {"short name", {{"ab.xml", offeringDocument(kA, 8)}}, "ab.xml", Oskaval::SUCCESS, kA, 8},
        {"short name, other case", {{"ab.xml", offeringDocument(kA, 8)}}, "AB.XML", Oskaval::SUCCESS, kA, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        UpdateFolder folder(c.documents);
        ServiceOfferingEntity entity;
        // Marker values that no document in the table holds; a failed lookup that wrote to the
        // entity would show here.
        entity.setApplicationID(UUId("kept"));
        entity.setVersionNumber(99);
        EXPECT_EQ(m_manager.getServiceOfferingEntity(UUId(c.requested), entity), c.result);
        EXPECT_EQ(entity.getApplicationID().getValue(), c.id);
        EXPECT_EQ(entity.getVersionNumber(), c.version);
        if (c.result == Oskaval::NOT_FOUND)
            EXPECT_EQ(log.lines(), std::vector<std::string>{kLine131});
        else
            EXPECT_TRUE(log.lines().empty());
    }
}

TEST_F(QueriesTest, AFailingFirstCandidateDoesNotEndTheSearch)
{
    // Both files start out empty because which of them the walk meets first is known only once
    // they exist. Their contents are then given out by walk position.
    UpdateFolder folder({{"one/" + kA + ".xml", ""}, {"two/" + kA + "_new.xml", ""}});
    const std::list<QString> walk = OskavalTestPeer::readDirectoryFileNames(m_manager, folder.updatePath() + "/",
                                                                            "*.xml");
    ASSERT_EQ(walk.size(), 2u);
    // The first candidate in walk order is broken, the second loads.
    const std::string updatePath = folder.updatePath() + "/";
    // add() is given a path relative to the update folder, so the folder and its slash are cut
    // off, leaving for example "one/" and the file name. The test relies on the walk order staying
    // the same when the files are rewritten.
    folder.add(QFile::encodeName(walk.front()).toStdString().substr(updatePath.size()), "<broken/>");
    folder.add(QFile::encodeName(walk.back()).toStdString().substr(updatePath.size()), offeringDocument(kA, 2));

    ServiceOfferingEntity entity;
    EXPECT_EQ(m_manager.getServiceOfferingEntity(UUId(kA), entity), Oskaval::SUCCESS);
    // Version 2 stands only in the second candidate. The empty log after it shows that a failed
    // candidate goes unreported when a later one loads.
    EXPECT_EQ(entity.getVersionNumber(), 2u);
    EXPECT_TRUE(m_log.lines().empty());
}

TEST_F(QueriesTest, MissingUpdateFolderGivesNothingOrNotFound)
{
    TempFolder empty;
    ConfigurationManager::getDefaultInstance(ConfigurationManager::DEFAULT_SCOPE)
        ->setValue("Directories/VarPath", empty.pathOf("nowhere"));
    EXPECT_TRUE(m_manager.getServiceOfferings().empty());
    EXPECT_TRUE(m_log.lines().empty());
    ServiceOfferingEntity entity;
    EXPECT_EQ(m_manager.getServiceOfferingEntity(UUId(kA), entity), Oskaval::NOT_FOUND);
    EXPECT_EQ(m_log.lines(), std::vector<std::string>{kLine131});
    // The configuration outlives this test; a value left behind would point later tests at this
    // temporary folder.
    suite_probe::removeConfigurationValue("Directories/VarPath");
}

TEST_F(QueriesTest, UnconfiguredUpdateFolderLogsOnlyLine103)
{
    // Removed first, so the result does not depend on what ran before.
    suite_probe::removeConfigurationValue("Directories/VarPath");
    EXPECT_TRUE(m_manager.getServiceOfferings().empty());
    ServiceOfferingEntity entity;
    entity.setVersionNumber(5);
    EXPECT_EQ(m_manager.getServiceOfferingEntity(UUId(kA), entity), Oskaval::UPDATE_PATH_ERROR);
    EXPECT_EQ(entity.getVersionNumber(), 5u);
    EXPECT_EQ(m_log.lines(), (std::vector<std::string>{kLine103, kLine103}));
}

// The part of a value before a NUL is a folder that holds documents here,
// though none below an "updateinfo/": the value names no folder, so neither
// query walks that one (nor "/" for "/\0").
TEST_F(QueriesTest, ValueWithANulWalksNothingAndLogsOnlyLine103)
{
    TempFolder var;
    var.write(kA + ".xml", offeringDocument(kA, 1));
    var.write("elsewhere/" + kB + ".xml", offeringDocument(kB, 2));
    // The length 5 is needed: built from the literal alone, the string would end at the NUL and be
    // empty, leaving a plain, valid folder path.
    ConfigurationManager::getDefaultInstance(ConfigurationManager::DEFAULT_SCOPE)
        ->setValue("Directories/VarPath", var.path() + std::string("\0junk", 5));
    EXPECT_TRUE(m_manager.getServiceOfferings().empty());
    ServiceOfferingEntity entity;
    EXPECT_EQ(m_manager.getServiceOfferingEntity(UUId(kA), entity), Oskaval::UPDATE_PATH_ERROR);
    EXPECT_EQ(m_log.lines(), (std::vector<std::string>{kLine103, kLine103}));
    suite_probe::removeConfigurationValue("Directories/VarPath");
}

namespace {

// The documents below `folder` in the order of a walk made without Qt: depth
// first, each folder's entries in the order the file system gives them,
// hidden names passed over, "*.xml" in any letter case.
std::vector<std::string> independentWalk(const std::string& folder)
{
    namespace fs = std::filesystem;
    std::vector<std::string> files;
    // Linked folders are entered too, as the option asks; by default this iterator would pass them
    // over.
    fs::recursive_directory_iterator entry(folder, fs::directory_options::follow_directory_symlink);
    for (; entry != fs::recursive_directory_iterator(); ++entry) {
        const std::string name = entry->path().filename().string();
        if (name[0] == '.') {
            // Skipping the entry alone would not be enough: for a hidden folder the iterator would
            // still descend at the next step and list ".hidden/h.xml".
            entry.disable_recursion_pending();
            continue;
        }
        std::string extension = entry->path().extension().string();
        std::transform(extension.begin(), extension.end(), extension.begin(), ::tolower);
        if (entry->is_regular_file() && extension == ".xml")
            files.push_back(entry->path().string());
    }
    return files;
}

}  // namespace

// Files and folders mixed at several depths, so that a listing that sorted
// its paths, put a folder's files before its subfolders, or went breadth
// first would differ from the walk.
TEST_F(QueriesTest, ListingFollowsAWalkMadeWithoutQt)
{
    // Eleven names, of which ".hidden/h.xml" must be passed over, so the walk has to give ten.
    // "c.XML" checks that the extension's case is ignored.
    const std::vector<std::string> names = {"q.xml", "m/k.xml", "b/z/a.xml",     "c.XML",       "m/e/f.xml", "b/d.xml",
                                            "z.xml", "m/a.xml", ".hidden/h.xml", "b/z/y/x.xml", "a.xml"};
    UpdateFolder folder;
    for (const std::string& name : names)
        folder.add(name, "");
    const std::vector<std::string> walk = independentWalk(folder.updatePath());
    ASSERT_EQ(walk.size(), names.size() - 1);
    std::vector<std::string> expected;
    for (std::size_t i = 0; i < walk.size(); ++i) {
        // The position in the walk becomes both identifier and version: i = 3 gives eleven zeros
        // and "3" as the last group, and version 3. A listing in another order therefore differs
        // from `expected` at the first misplaced file.
        const std::string id = "00000000-0000-4000-8000-" + std::string(12 - std::to_string(i).size(), '0') +
                               std::to_string(i);
        std::ofstream(walk[i], std::ios::binary | std::ios::trunc) << offeringDocument(id, static_cast<unsigned>(i));
        expected.push_back(id + "@" + std::to_string(i));
    }
    EXPECT_EQ(ids(m_manager.getServiceOfferings()), expected);
}

// Four files carry the identifier: in walk order one that fails, then three
// that load. The second wins; the third and fourth are never opened.
TEST_F(QueriesTest, LookupStopsAtTheFirstCandidateThatLoads)
{
    if (!fileUseVisible())
        GTEST_SKIP() << "opens cannot be watched here";
    UpdateFolder folder({{"1/" + kA + ".xml", ""},
                         {"2/" + kA + ".xml", ""},
                         {"3/" + kA + "_new.xml", ""},
                         {kA + ".xml", ""},
                         {"2/" + kB + ".xml", offeringDocument(kB, 9)}});
    std::vector<std::string> candidates;
    for (const std::string& file : independentWalk(folder.updatePath()))
        if (file.find(kA) != std::string::npos)
            candidates.push_back(file);
    ASSERT_EQ(candidates.size(), 4u);
    // The contents are given out by walk position: the first fails for lack of children, the
    // others load as versions 1, 2 and 3, so the version returned tells which file was used.
    std::ofstream(candidates[0], std::ios::binary | std::ios::trunc) << "<serviceOffering/>";
    for (unsigned i = 1; i < 4; ++i)
        std::ofstream(candidates[i], std::ios::binary | std::ios::trunc) << offeringDocument(kA, i);

    // Created after the files are written, so that the test's own opens stay out of the counts.
    OpenWatch watch(candidates);
    ServiceOfferingEntity entity;
    EXPECT_EQ(m_manager.getServiceOfferingEntity(UUId(kA), entity), Oskaval::SUCCESS);
    EXPECT_EQ(entity.getVersionNumber(), 1u);
    const std::vector<int> opens = {watch.opens(candidates[0]), watch.opens(candidates[1]), watch.opens(candidates[2]),
                                    watch.opens(candidates[3])};
    EXPECT_EQ(opens, (std::vector<int>{1, 1, 0, 0}));
    EXPECT_TRUE(m_log.lines().empty());
}

// Every candidate fails in its own way; the lookup tries each once, opens no
// file of another name, and logs line 131 once at the end.
TEST_F(QueriesTest, Line131IsLoggedOncePerLookupHoweverManyCandidatesFailed)
{
    // The third identifier has 36 characters with its dashes in place, so it fits the shape, but
    // "<&" is not well-formed XML: this candidate can fail only after the shape check.
    UpdateFolder folder({{"1/" + kA + ".xml", ""},
                         {"2/" + kA + ".xml", "<serviceOffering>not an offering</serviceOffering>"},
                         {"3/" + kA + "_old.xml", offeringBody("<&&&&&&&-aaaa-bbbb-cccc-dddddddddddd", "1")},
                         {"4/" + kB + ".xml", offeringDocument(kB, 2)}});
    const std::vector<std::string> files = independentWalk(folder.updatePath());
    // Stays null where opens cannot be watched; the result and the log are checked all the same.
    std::unique_ptr<OpenWatch> watch;
    if (fileUseVisible())
        watch = std::make_unique<OpenWatch>(files);

    ServiceOfferingEntity entity;
    EXPECT_EQ(m_manager.getServiceOfferingEntity(UUId(kA), entity), Oskaval::NOT_FOUND);
    EXPECT_EQ(m_log.lines(), std::vector<std::string>{kLine131});
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        if (watch) {
            EXPECT_EQ(watch->opens(file), file.find(kA) != std::string::npos ? 1 : 0);
        }
    }
}

TEST_F(QueriesTest, ADocumentThatIsHardToMatchIsLeftOutAlone)
{
    // A declaration whose end is repeated 120,000 times before a root that
    // breaks off: every "?>" is a place where the declaration could end.
    std::string hard = "<?xml version=\"1\"";
    for (int i = 0; i < 120000; ++i)
        hard += "?>";
    hard += " <serviceOffering>x";
    UpdateFolder folder(
        {{kA + ".xml", offeringDocument(kA, 1)}, {kC + ".xml", hard}, {kB + ".xml", offeringDocument(kB, 2)}});
    std::vector<std::string> listed;
    // An exception from one document would lose the whole listing, the two good documents
    // included.
    EXPECT_NO_THROW(listed = ids(m_manager.getServiceOfferings()));
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (std::vector<std::string>{kA + "@1", kB + "@2"}));

    ServiceOfferingEntity entity;
    // Starts as SUCCESS so that a call that throws, and so assigns nothing, also fails the
    // comparison below.
    Oskaval::Error result = Oskaval::SUCCESS;
    EXPECT_NO_THROW(result = m_manager.getServiceOfferingEntity(UUId(kC), entity));
    EXPECT_EQ(result, Oskaval::NOT_FOUND);
    // The log covers both queries, so this single line also shows that the listing passed over the
    // hard document silently.
    EXPECT_EQ(m_log.lines(), std::vector<std::string>{kLine131});
}
