// Many threads use the C interface at once: each listing and each lookup
// gives the whole answer, as if it ran alone, while other threads list,
// look up and log.
#include <oskaval_c.h>

#include "OfferingText.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

const char kAbsent[] = "ffffffff-ffff-4fff-8fff-ffffffffffff";

// Spells `n` in hexadecimal in the first and last groups, so distinct numbers give distinct
// identifiers: 10 becomes "0000000a-0000-4000-8000-00000000000a". Those 36 characters and the
// closing NUL exactly fill the buffer.
std::string idOf(int n)
{
    char id[37];
    std::snprintf(id, sizeof id, "%08x-0000-4000-8000-%012x", n, n);
    return id;
}

// Atomic because the handlers run on whichever threads log; a plain int could lose increments.
std::atomic<int> g_lines{0};

void countLine(const char*, void*) { g_lines.fetch_add(1); }
// Counts as `countLine` does but is a different function, so handlers can be swapped without
// changing the expected total.
void countLineToo(const char*, void*) { g_lines.fetch_add(1); }

TEST(CThreadsTest, ManyThreadsListAndLookUpAtOnce)
{
    constexpr int kDocuments = 40;
    constexpr int kThreads = 8;
    constexpr int kRounds = 10;
    TempFolder folder;
    std::vector<std::pair<std::string, unsigned>> expected;
    for (int n = 0; n < kDocuments; ++n) {
        // The remainder spreads the documents over four subfolders, so a whole listing has to
        // gather from all of them.
        folder.write("updateinfo/" + std::to_string(n % 4) + "/" + idOf(n) + ".xml", offeringDocument(idOf(n), n));
        expected.emplace_back(idOf(n), n);
    }
    // Both sides are sorted before they are compared, so the test does not depend on the order of
    // a listing.
    std::sort(expected.begin(), expected.end());
    ASSERT_EQ(oskaval_set_var_path(folder.path().c_str()), OSKAVAL_SUCCESS);
    ASSERT_EQ(oskaval_set_log_handler(countLine, nullptr), OSKAVAL_SUCCESS);
    g_lines = 0;

    std::mutex mutex;
    std::vector<std::string> failures;
    auto fail = [&](const std::string& what) {
        std::lock_guard<std::mutex> lock(mutex);
        failures.push_back(what);
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < kRounds; ++round) {
                oskaval_offerings* list = nullptr;
                // Returning here ends all of this thread's rounds, so the line count checked at
                // the end falls short as well.
                if (oskaval_list(&list) != OSKAVAL_SUCCESS)
                    return fail("a listing failed");
                // The identifiers are copied into strings, so `found` stays valid after the list
                // is freed.
                std::vector<std::pair<std::string, unsigned>> found;
                for (size_t i = 0; i < oskaval_offerings_count(list); ++i)
                    found.emplace_back(oskaval_offerings_application_id(list, i), oskaval_offerings_version(list, i));
                oskaval_offerings_free(list);
                std::sort(found.begin(), found.end());
                if (found != expected)
                    fail("a listing of " + std::to_string(found.size()) + " offerings");

                // Threads start ten documents apart and wrap at 40: thread 3 takes 30 to 39 and
                // thread 4 starts again at 0, so two threads look up each document.
                const int n = (t * kRounds + round) % kDocuments;
                char id[37] = "";
                unsigned version = 0;
                if (oskaval_lookup(idOf(n).c_str(), id, &version) != OSKAVAL_SUCCESS || id != idOf(n) ||
                    version != static_cast<unsigned>(n))
                    fail("the lookup of " + idOf(n));
                // This lookup accounts for the expected lines: 8 threads times 10 rounds makes 80,
                // and listings and successful lookups must add none.
                if (oskaval_lookup(kAbsent, id, &version) != OSKAVAL_NOT_FOUND)
                    fail("the lookup of an absent identifier");
            }
        });
    }
    // After the joins no thread can touch `failures`, so it is read without the mutex.
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(failures, std::vector<std::string>{});
    // One line 131 for each absent identifier, none lost or doubled.
    EXPECT_EQ(g_lines.load(), kThreads * kRounds);
    EXPECT_EQ(oskaval_set_log_handler(nullptr, nullptr), OSKAVAL_SUCCESS);
    EXPECT_EQ(oskaval_set_var_path(""), OSKAVAL_SUCCESS);
}

// Handlers replaced while other threads log: every line goes to a handler,
// and setting one never fails.
TEST(CThreadsTest, HandlersReplacedWhileThreadsLog)
{
    TempFolder folder;
    ASSERT_EQ(oskaval_set_var_path(folder.path().c_str()), OSKAVAL_SUCCESS);
    g_lines = 0;
    constexpr int kLookups = 200;
    std::atomic<bool> done{false};
    std::atomic<int> settingFailures{0};
    std::thread switcher([&] {
        while (!done.load())
            for (oskaval_log_handler handler : {countLineToo, countLine})
                if (oskaval_set_log_handler(handler, nullptr) != OSKAVAL_SUCCESS)
                    settingFailures.fetch_add(1);
    });
    // Set here as well as in the switcher, which may not have run yet: no lookup may log before a
    // handler is in place.
    ASSERT_EQ(oskaval_set_log_handler(countLine, nullptr), OSKAVAL_SUCCESS);
    std::vector<std::thread> lookups;
    for (int t = 0; t < 4; ++t)
        lookups.emplace_back([] {
            for (int i = 0; i < kLookups; ++i)
                oskaval_lookup(kAbsent, nullptr, nullptr);
        });
    for (std::thread& thread : lookups)
        thread.join();
    // Raised only once the lookups have ended, so handlers keep changing for as long as lines are
    // logged. The switcher must be joined before the handler is reset below, or it could set one
    // again.
    done = true;
    switcher.join();
    EXPECT_EQ(settingFailures.load(), 0);
    EXPECT_EQ(g_lines.load(), 4 * kLookups);
    EXPECT_EQ(oskaval_set_log_handler(nullptr, nullptr), OSKAVAL_SUCCESS);
    EXPECT_EQ(oskaval_set_var_path(""), OSKAVAL_SUCCESS);
}

}  // namespace
