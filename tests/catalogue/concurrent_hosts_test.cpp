// Concurrent hosts: sixteen threads run both queries on the shared manager
// while one more thread adds, rewrites and removes documents in the update
// folder. Every record a query returns must be one that some document held at
// some moment, and the manager must be made once.
#include "LogCapture.h"
#include "OfferingText.h"
#include "OskavalTestPeer.h"
#include "SanitizerBuild.h"
#include "TempFolder.h"

#include <SuiteProbe.h>

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

using Record = std::pair<std::string, unsigned>;  // (ApplicationId, VersionNumber)

constexpr int kReaders = 16;
#if defined(_WIN32)
// Under Wine every file operation is a round trip to its server: a tenth.
const int kRoundsPerReader = 150;
#else
const int kRoundsPerReader = sanitizer_build::scaled(1500);
#endif

// Identifiers whose documents the writer keeps changing, and one whose
// document lies untouched in a folder of its own.
const std::vector<std::string> kChanging = {
    "a0000000-0000-4000-8000-000000000001", "a0000000-0000-4000-8000-000000000002",
    "a0000000-0000-4000-8000-000000000003", "a0000000-0000-4000-8000-000000000004",
    "a0000000-0000-4000-8000-000000000005", "a0000000-0000-4000-8000-000000000006"};
const std::string kStable = "5ab1e000-0000-4000-8000-000000000000";
const Record kStableRecord{kStable, 1};

// Every (identifier, version) that was ever written to a document. A record
// is added before the document that carries it appears, so no reader can see
// one that is not here yet.
class WrittenRecords {
public:
    void add(const Record& record)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_records.insert(record);
    }
    std::set<Record> all() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_records;
    }

private:
    mutable std::mutex m_mutex;
    std::set<Record> m_records;
};

// Changes the documents of kChanging in turn, one step at a time: a new
// version written to a temporary name and renamed over the document, a new
// version written in place (truncated, then written), the document removed,
// and a second copy added under the identifier followed by "_copy".
class FolderWriter {
public:
    FolderWriter(const UpdateFolder& folder, WrittenRecords& written) : m_folder(folder), m_written(written) {}

    // Returns the number of steps taken so far.
    int steps() const { return m_steps; }

    void step()
    {
        const int slot = m_steps % static_cast<int>(kChanging.size());
        const int action = (m_steps / static_cast<int>(kChanging.size())) % 4;
        const std::string& id = kChanging[static_cast<std::size_t>(slot)];
        const std::string document = pathOf(slot, id + ".xml");
        switch (action) {
        case 0: {
            const std::string temporary = document + ".part";
            writeFile(temporary, nextVersion(id));
            change([&](std::error_code& error) { fs::rename(temporary, document, error); });
            break;
        }
        case 1: writeFile(document, nextVersion(id)); break;
        case 2: change([&](std::error_code& error) { fs::remove(document, error); }); break;
        case 3: writeFile(pathOf(slot, id + "_copy.xml"), nextVersion(id)); break;
        }
        ++m_steps;
    }

    // Writes a first version of every changing document.
    void populate()
    {
        for (std::size_t slot = 0; slot < kChanging.size(); ++slot)
            writeFile(pathOf(static_cast<int>(slot), kChanging[slot] + ".xml"), nextVersion(kChanging[slot]));
    }

private:
    std::string pathOf(int slot, const std::string& name) const
    {
        return m_folder.updatePath() + "/group" + std::to_string(slot % 2) + "/" + name;
    }

    std::string nextVersion(const std::string& id)
    {
        const Record record{id, ++m_version};
        m_written.add(record);
        return offeringDocument(record.first, record.second);
    }

    // Makes one change of a document. On Windows a document that a query
    // holds open cannot be renamed over or removed until the query closes
    // it: the writer tries again, as any writer there must.
    template <class Change>
    static void change(Change&& makeChange)
    {
        for (int attempt = 0;; ++attempt) {
            std::error_code error;
            makeChange(error);
            if (!error)
                return;
#if defined(_WIN32)
            if (attempt < 100000) {
                std::this_thread::yield();
                continue;
            }
#endif
            throw fs::filesystem_error("cannot change a document", error);
        }
    }

    static void writeFile(const std::string& path, const std::string& contents)
    {
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << contents;
    }

    const UpdateFolder& m_folder;
    WrittenRecords& m_written;
    unsigned m_version = 0;
    int m_steps = 0;
};

// What one reader saw.
struct ReaderLog {
    std::set<Oskaval*> managers;
    std::vector<Record> records;
    std::vector<std::string> faults;
};

Record recordOf(const ServiceOfferingEntity& entity)
{
    return {entity.getApplicationID().getValue(), entity.getVersionNumber()};
}

void runReader(int reader, ReaderLog& log)
{
    try {
        for (int round = 0; round < kRoundsPerReader; ++round) {
            Oskaval* manager = Singleton<Oskaval>::instance();
            log.managers.insert(manager);

            int stableCopies = 0;
            for (const ServiceOfferingEntity& entity : manager->getServiceOfferings()) {
                log.records.push_back(recordOf(entity));
                stableCopies += recordOf(entity) == kStableRecord;
            }
            if (stableCopies != 1)
                log.faults.push_back("a listing held the untouched document " + std::to_string(stableCopies) +
                                     " times");

            const std::size_t pick = static_cast<std::size_t>(reader + round) % (kChanging.size() + 1);
            const std::string requested = pick == kChanging.size() ? kStable : kChanging[pick];
            ServiceOfferingEntity entity;
            const Oskaval::Error result = manager->getServiceOfferingEntity(UUId(requested), entity);
            if (result == Oskaval::SUCCESS) {
                log.records.push_back(recordOf(entity));
                if (entity.getApplicationID().getValue() != requested)
                    log.faults.push_back("looked up " + requested + ", got " + entity.getApplicationID().getValue());
            } else if (result != Oskaval::NOT_FOUND || requested == kStable) {
                log.faults.push_back("lookup of " + requested + " returned " + std::to_string(result));
            }
        }
    } catch (const std::exception& error) {
        log.faults.push_back(std::string("exception: ") + error.what());
    }
}

}  // namespace

TEST(ConcurrentHostsTest, QueriesWhileTheFolderChangesReturnOnlyWrittenRecords)
{
    LogCapture capture;
    UpdateFolder folder({{"stable/" + kStable + ".xml", offeringDocument(kStable, 1)}});
    WrittenRecords written;
    written.add(kStableRecord);
    FolderWriter writer(folder, written);
    writer.populate();

    // The process may already hold the manager; if not, the readers' first
    // calls race to make it, and exactly one of them must.
    const bool managerExisted = SingletonTestPeer::current<Oskaval>() != nullptr;
    suite_probe::resetCounts();

    std::atomic<int> readersDone{0};
    std::vector<ReaderLog> logs(kReaders);
    std::vector<std::thread> readers;
    for (int r = 0; r < kReaders; ++r)
        readers.emplace_back([r, &logs, &readersDone] {
            runReader(r, logs[static_cast<std::size_t>(r)]);
            ++readersDone;
        });
    // The writer goes on until every reader is done, and through at least
    // one full round of its four kinds of change.
    const int fullRound = static_cast<int>(kChanging.size()) * 4;
    while (readersDone.load() < kReaders || writer.steps() < fullRound)
        writer.step();
    for (std::thread& reader : readers)
        reader.join();

    EXPECT_EQ(suite_probe::counts().loggerInstanceCalls, managerExisted ? 0 : 1);
    std::set<Oskaval*> managers;
    for (const ReaderLog& log : logs)
        managers.insert(log.managers.begin(), log.managers.end());
    EXPECT_EQ(managers.size(), 1u);
    EXPECT_EQ(managers, std::set<Oskaval*>{SingletonTestPeer::current<Oskaval>()});

    const std::set<Record> everWritten = written.all();
    std::size_t recordsSeen = 0;
    for (std::size_t r = 0; r < logs.size(); ++r) {
        SCOPED_TRACE("reader " + std::to_string(r));
        for (const std::string& fault : logs[r].faults)
            ADD_FAILURE() << fault;
        for (const Record& record : logs[r].records)
            EXPECT_EQ(everWritten.count(record), 1u) << record.first << "@" << record.second << " was never written";
        recordsSeen += logs[r].records.size();
    }
    EXPECT_GE(recordsSeen, static_cast<std::size_t>(kReaders * kRoundsPerReader));

    // The only lines: lookups that found nothing, and documents that vanished
    // between the walk and the read.
    const std::string line131 =
        "Oskaval.cpp[131] -> LIVEUPDATE: The file update file does not exist or it is corrupted";
    const std::string line213 = "Oskaval.cpp[213] -> LIVEUPDATE: The file " + asListed(folder.updatePath()) + "/group";
    for (const std::string& line : capture.lines())
        EXPECT_TRUE(line == line131 || line.rfind(line213, 0) == 0) << line;
}
