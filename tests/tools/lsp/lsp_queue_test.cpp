// The judging worker of the language server: a newer text supersedes an
// older one (waiting or running), a withdrawn buffer publishes nothing
// more, and every buffer's newest text is published. The judge is a stand-in
// that the test holds and releases, so that each case is the same every run.
#include "lsp/JudgingQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using namespace oskaval::tool::lsp;

namespace {

// A judge that holds each judgement until released, saying whether it saw
// its cancellation, and a publisher that records what comes out.
class Bench {
public:
    JudgingQueue::Judge judge()
    {
        return [this](const BufferText& buffer, const std::atomic<bool>& cancel) {
            std::unique_lock<std::mutex> hold(m_lock);
            m_started.push_back(buffer.version);
            m_changed.notify_all();
            // The queue sets `cancel` without this lock's signal: look again
            // every millisecond. A judgement told to stop takes no release.
            while (m_released == 0 && !cancel.load())
                m_changed.wait_for(hold, std::chrono::milliseconds(1));
            if (!cancel.load())
                --m_released;
            BufferVerdict verdict;
            verdict.cancelled = cancel.load();
            return verdict;
        };
    }
    JudgingQueue::Publisher publisher()
    {
        return [this](const BufferText& buffer, BufferVerdict) {
            const std::lock_guard<std::mutex> hold(m_lock);
            m_published.emplace_back(buffer.uri.toStdString(), buffer.version);
            m_changed.notify_all();
        };
    }
    void release(int count = 1)
    {
        const std::lock_guard<std::mutex> hold(m_lock);
        m_released += count;
        m_changed.notify_all();
    }
    // Waits until `count` judgements have started (or a second passed).
    bool started(std::size_t count)
    {
        std::unique_lock<std::mutex> hold(m_lock);
        return m_changed.wait_for(hold, std::chrono::seconds(10), [&] { return m_started.size() >= count; });
    }
    bool published(std::size_t count)
    {
        std::unique_lock<std::mutex> hold(m_lock);
        return m_changed.wait_for(hold, std::chrono::seconds(10), [&] { return m_published.size() >= count; });
    }
    std::vector<std::pair<std::string, std::int64_t>> publications()
    {
        const std::lock_guard<std::mutex> hold(m_lock);
        return m_published;
    }
    std::vector<std::int64_t> starts()
    {
        const std::lock_guard<std::mutex> hold(m_lock);
        return m_started;
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    int m_released = 0;
    std::vector<std::int64_t> m_started;
    std::vector<std::pair<std::string, std::int64_t>> m_published;
};

BufferText textOf(const char* uri, std::int64_t version)
{
    BufferText buffer;
    buffer.uri = QString::fromLatin1(uri);
    buffer.version = version;
    buffer.text = std::make_shared<const std::string>("text " + std::to_string(version));
    return buffer;
}

TEST(LspQueueTest, ANewerTextSupersedesTheRunningAndTheWaitingOnes)
{
    Bench bench;
    JudgingQueue queue(bench.publisher(), bench.judge());
    queue.submit(textOf("a", 1));
    ASSERT_TRUE(bench.started(1));
    // Version 1 runs; 2 waits and is replaced by 3, and 1 is told to stop.
    queue.submit(textOf("a", 2));
    queue.submit(textOf("a", 3));
    ASSERT_TRUE(bench.started(2));
    bench.release();
    ASSERT_TRUE(bench.published(1));
    EXPECT_EQ(bench.starts(), (std::vector<std::int64_t>{1, 3}));
    EXPECT_EQ(bench.publications(), (std::vector<std::pair<std::string, std::int64_t>>{{"a", 3}}));
}

TEST(LspQueueTest, AWithdrawnBufferPublishesNothingMore)
{
    Bench bench;
    JudgingQueue queue(bench.publisher(), bench.judge());
    queue.submit(textOf("a", 1));
    ASSERT_TRUE(bench.started(1));
    queue.submit(textOf("b", 1));  // waits behind a
    queue.withdraw(QStringLiteral("a"));
    ASSERT_TRUE(bench.started(2));  // a stopped at once; b runs
    queue.withdraw(QStringLiteral("b"));
    queue.submit(textOf("c", 7));
    ASSERT_TRUE(bench.started(3));
    bench.release();
    ASSERT_TRUE(bench.published(1));
    EXPECT_EQ(bench.publications(), (std::vector<std::pair<std::string, std::int64_t>>{{"c", 7}}));
}

// Many buffers changed many times from another thread: each buffer's
// newest text is published last, and nothing older after anything newer.
TEST(LspQueueTest, EveryBuffersNewestTextIsPublished)
{
    std::mutex lock;
    std::map<std::string, std::int64_t> newest;
    bool backwards = false;
    {
        JudgingQueue queue(
            [&](const BufferText& buffer, BufferVerdict) {
                const std::lock_guard<std::mutex> hold(lock);
                std::int64_t& seen = newest[buffer.uri.toStdString()];
                backwards = backwards || buffer.version <= seen;
                seen = buffer.version;
            },
            [](const BufferText&, const std::atomic<bool>&) { return BufferVerdict(); });
        for (std::int64_t version = 1; version <= 500; ++version)
            for (const char* uri : {"a", "b", "c"})
                queue.submit(textOf(uri, version));
        // The queue is destroyed only once the last texts are out.
        for (int tries = 0; tries < 1000; ++tries) {
            {
                const std::lock_guard<std::mutex> hold(lock);
                if (newest["a"] == 500 && newest["b"] == 500 && newest["c"] == 500)
                    break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    EXPECT_FALSE(backwards);
    EXPECT_EQ(newest, (std::map<std::string, std::int64_t>{{"a", 500}, {"b", 500}, {"c", 500}}));
}

}  // namespace
