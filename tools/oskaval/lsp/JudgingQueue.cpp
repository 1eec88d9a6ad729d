// The worker that judges buffers, newest text first.
#include "JudgingQueue.h"

#include <algorithm>
#include <exception>
#include <utility>

namespace oskaval::tool::lsp {

JudgingQueue::JudgingQueue(Publisher publisher, Judge judge)
    : m_publisher(std::move(publisher)), m_judge(std::move(judge))
{
    if (!m_judge)
        m_judge = [](const BufferText& buffer, const std::atomic<bool>& cancel) {
            return judgeBuffer(*buffer.text, buffer.path, &cancel);
        };
    // The thread starts last, when m_judge is settled, because work() may use every member at
    // once.
    m_worker = std::thread([this] { work(); });
}

JudgingQueue::~JudgingQueue()
{
    {
        const std::lock_guard<std::mutex> hold(m_lock);
        // Set under the lock, so that the worker cannot miss it between testing its condition and
        // going to sleep.
        m_stopping = true;
        // The join below waits for a running judgement; this lets it end early.
        if (m_cancel)
            m_cancel->store(true);
    }
    m_wake.notify_all();
    m_worker.join();
}

void JudgingQueue::submit(BufferText buffer)
{
    {
        const std::lock_guard<std::mutex> hold(m_lock);
        const QString uri = buffer.uri;
        // Each submit or withdrawal raises the count, which work() compares to tell whether its
        // result is still wanted.
        ++m_generation[uri];
        if (m_running == uri && m_cancel)
            m_cancel->store(true);
        // A URI stands in m_order once and keeps its place: A, B, then A again leaves A, B, with
        // A's newer text.
        if (m_waiting.find(uri) == m_waiting.end())
            m_order.push_back(uri);
        m_waiting[uri] = std::move(buffer);
    }
    m_wake.notify_one();
}

void JudgingQueue::withdraw(const QString& uri)
{
    const std::lock_guard<std::mutex> hold(m_lock);
    ++m_generation[uri];
    if (m_running == uri && m_cancel)
        m_cancel->store(true);
    // m_order holds exactly the URIs of m_waiting, so after a successful erase the find cannot
    // come back empty.
    if (m_waiting.erase(uri) > 0)
        m_order.erase(std::find(m_order.begin(), m_order.end(), uri));
}

void JudgingQueue::work()
{
    std::unique_lock<std::mutex> hold(m_lock);
    for (;;) {
        m_wake.wait(hold, [this] { return m_stopping || !m_order.empty(); });
        if (m_stopping)
            return;
        const QString uri = m_order.front();
        m_order.pop_front();
        BufferText buffer = std::move(m_waiting[uri]);
        m_waiting.erase(uri);
        // Read under the same hold of the lock that took the text, so the number belongs to this
        // very text.
        const std::uint64_t generation = m_generation[uri];
        m_running = uri;
        auto cancel = std::make_shared<std::atomic<bool>>(false);
        m_cancel = cancel;
        // Judging runs unlocked, so submit() and withdraw() do not wait for it and can set the
        // cancel flag meanwhile.
        hold.unlock();
        std::optional<BufferVerdict> verdict;
        try {
            verdict = m_judge(buffer, *cancel);
        } catch (const std::exception&) {
            // No verdict for this text (memory ran out, say): the buffer
            // keeps the diagnostics it had until its next change.
        }
        hold.lock();
        m_running.clear();
        m_cancel.reset();
        // The count also catches a judge that ended without heeding the flag: taken at 4, a submit
        // makes it 5, and the result is dropped.
        if (verdict && !verdict->cancelled && !cancel->load() && m_generation[uri] == generation) {
            try {
                // The lock is held here and is not recursive, so the publisher must not call
                // submit() or withdraw() on this queue.
                m_publisher(buffer, std::move(*verdict));
            } catch (const std::exception&) {
                // A publication that failed (its answer could not be
                // written) ends nothing here: the reader sees the sink fail.
            }
        }
    }
}

}  // namespace oskaval::tool::lsp
