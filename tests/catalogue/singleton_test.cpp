/*
 * Tests the lazy creation in Singleton<T>::instance() three ways: racing first calls, a call made
 * while its mutex is held, and a constructor that throws. Returned pointers are compared with each
 * other and, through SingletonTestPeer, with the stored one. That pointer outlives a test, so the
 * race starts with a reset.
 */
#include "OskavalTestPeer.h"

#include <SuiteProbe.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

TEST(SingletonTest, ConcurrentFirstCallsMakeOneManager)
{
    SingletonTestPeer::forget<Oskaval>();
    suite_probe::resetCounts();

    constexpr int kThreads = 32;
    std::atomic<int> ready{0};
    std::atomic<bool> go{false};
    std::vector<Oskaval*> seen(kThreads, nullptr);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            ++ready;
            // Holds the threads until all 32 have started, so that their first calls overlap
            // instead of running one by one.
            while (!go.load())
                std::this_thread::yield();
            seen[t] = Singleton<Oskaval>::instance();
        });
    while (ready.load() < kThreads)
        std::this_thread::yield();
    go = true;
    for (std::thread& thread : threads)
        thread.join();

    const std::set<Oskaval*> distinct(seen.begin(), seen.end());
    ASSERT_EQ(distinct.size(), 1u);
    EXPECT_NE(*distinct.begin(), nullptr);
    EXPECT_EQ(SingletonTestPeer::current<Oskaval>(), *distinct.begin());
    EXPECT_EQ(suite_probe::counts().loggerInstanceCalls, 1);
}

TEST(SingletonTest, LaterCallsTakeNoLock)
{
    // Must come before the lock, so that the call below finds the object already made.
    Oskaval* first = Singleton<Oskaval>::instance();
    boost::lock_guard<boost::mutex> held(SingletonTestPeer::mutex<Oskaval>());
    // With the mutex held elsewhere, a call that tried to lock would never end.
    auto later = std::async(std::launch::async, [] { return Singleton<Oskaval>::instance(); });
    ASSERT_EQ(later.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    EXPECT_EQ(later.get(), first);
}

namespace {
struct FailsOnce {
    static int attempts;
    FailsOnce()
    {
        // The count rises before the throw: attempt one sees 0 and throws, attempt two sees 1 and
        // succeeds, leaving 2.
        if (attempts++ == 0)
            throw std::runtime_error("first construction fails");
    }
};
int FailsOnce::attempts = 0;

// Access checks don't apply to explicit instantiation arguments, so m_instance can be named even
// if private.
template struct Reach<SingletonInstanceKey<FailsOnce>, &Singleton<FailsOnce>::m_instance>;
}  // namespace

TEST(SingletonTest, FailedConstructionPublishesNothingAndIsRetried)
{
    EXPECT_THROW(Singleton<FailsOnce>::instance(), std::runtime_error);
    EXPECT_EQ(SingletonTestPeer::current<FailsOnce>(), nullptr);
    FailsOnce* made = Singleton<FailsOnce>::instance();
    EXPECT_NE(made, nullptr);
    EXPECT_EQ(Singleton<FailsOnce>::instance(), made);
    EXPECT_EQ(FailsOnce::attempts, 2);
}
