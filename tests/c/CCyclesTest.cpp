// A Windows host that loads and frees OskavalC.dll many times, with queries
// on four threads of its own in each cycle: every cycle gives back what it
// took, so after 200 of them the process holds the handles and TLS slots it
// held before. The DLL carries its own runtime, whose locks and thread
// records are made anew in each cycle; the host links nothing of the
// project's, so each FreeLibrary takes all of that out (QtCore, which the
// DLL pins, stays from the first cycle on).
#include "LoadedLibrary.h"
#include "ProcessCounts.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <array>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

namespace {

using namespace c_host;
using windows_host::firstFreeTlsSlot;
using windows_host::handleCount;

using List = decltype(&oskaval_list);
using OfferingsCount = decltype(&oskaval_offerings_count);
using OfferingsFree = decltype(&oskaval_offerings_free);

const char* const kIds[] = {
    "aaaaaaaa-1111-4111-8111-111111111111",
    "bbbbbbbb-2222-4222-8222-222222222222",
    "cccccccc-3333-4333-8333-333333333333",
};

struct Queries {
    Lookup lookup = nullptr;
    List list = nullptr;
    OfferingsCount count = nullptr;
    OfferingsFree free = nullptr;
    const char* id = nullptr;
    std::atomic<int>* failures = nullptr;
};

// Three lookups and three listings, each checked.
DWORD WINAPI queryRepeatedly(LPVOID argument)
{
    const Queries& queries = *static_cast<const Queries*>(argument);
    for (int i = 0; i < 3; ++i) {
        char id[37] = "";
        if (queries.lookup(queries.id, id, nullptr) != OSKAVAL_SUCCESS || std::string(id) != queries.id)
            ++*queries.failures;
        oskaval_offerings* list = nullptr;
        if (queries.list(&list) != OSKAVAL_SUCCESS || queries.count(list) != 3)
            ++*queries.failures;
        queries.free(list);
    }
    return 0;
}

class CCyclesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::random_device random;
        for (int attempt = 0; attempt < 100 && m_root.empty(); ++attempt) {
            const fs::path folder = fs::temp_directory_path() / ("oskaval-c-cycles-" + std::to_string(random()));
            if (fs::create_directory(folder))
                m_root = folder;
        }
        ASSERT_FALSE(m_root.empty());
        fs::create_directories(m_root / "updateinfo");
        int version = 1;
        for (const char* id : kIds)
            std::ofstream(m_root / "updateinfo" / (std::string(id) + ".xml"), std::ios::binary)
                << "<serviceOffering>\n<ApplicationId>" << id << "</ApplicationId>\n"
                << "<VersionNumber>" << version++ << "</VersionNumber>\n</serviceOffering>\n";
    }
    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(m_root, ignored);
    }

    // Loads the DLL, configures it, runs the queries on four threads, frees
    // it. Returns the number of queries that did not answer as expected.
    int cycle()
    {
        std::atomic<int> failures{0};
        {
            LoadedLibrary library;
            if (!library.loaded())
                return 1;
            const auto setVarPath = library.function<SetVarPath>("oskaval_set_var_path");
            Queries queries{library.function<Lookup>("oskaval_lookup"),
                            library.function<List>("oskaval_list"),
                            library.function<OfferingsCount>("oskaval_offerings_count"),
                            library.function<OfferingsFree>("oskaval_offerings_free"),
                            nullptr,
                            &failures};
            if (!setVarPath || !queries.lookup || !queries.list || !queries.count || !queries.free ||
                setVarPath(m_root.string().c_str()) != OSKAVAL_SUCCESS)
                return 1;
            std::array<Queries, 4> workers;
            std::array<HANDLE, 4> threads{};
            for (std::size_t i = 0; i < threads.size(); ++i) {
                workers[i] = queries;
                workers[i].id = kIds[i % 3];
                threads[i] = CreateThread(nullptr, 0, &queryRepeatedly, &workers[i], 0, nullptr);
                if (threads[i] == nullptr)
                    return 1;
            }
            WaitForMultipleObjects(static_cast<DWORD>(threads.size()), threads.data(), TRUE, INFINITE);
            for (HANDLE thread : threads)
                CloseHandle(thread);
        }
        return failures + (libraryIsLoaded() ? 1 : 0);
    }

    fs::path m_root;
};

TEST_F(CCyclesTest, LoadedAndFreedManyTimesWithQueriesOnThreadsItGivesBackItsHandles)
{
    ASSERT_FALSE(libraryIsLoaded());
    // The first cycles load what stays (QtCore); the counts are taken after.
    int failures = 0;
    for (int i = 0; i < 10; ++i)
        failures += cycle();
    const DWORD handles = handleCount();
    const DWORD slot = firstFreeTlsSlot();
    for (int i = 0; i < 200; ++i)
        failures += cycle();
    EXPECT_EQ(failures, 0);
    // Each cycle once left a thread handle, an event and a TLS slot, and
    // some cycles an event or semaphore more.
    EXPECT_LE(handleCount(), handles + 4) << "handles grew over 200 cycles from " << handles;
    EXPECT_LE(firstFreeTlsSlot(), slot + 1) << "TLS slots stayed taken over 200 cycles from slot " << slot;
}

}  // namespace
