/*
 * Spreads document writes over a fixed set of threads, each with its own locked queue. push()
 * picks the queue from a hash of the document's folder, so writes in one folder stay in order on
 * one thread, and hands back a future. work() takes what has gathered as a batch, writes it
 * unlocked and fulfils the promises; the destructor lets each queue drain before joining.
 */
#include "WriteQueue.h"

#include <QHash>

#include <exception>
#include <functional>
#include <utility>

namespace oskaval::tool {

WriteQueue::WriteQueue(unsigned threads)
{
    for (unsigned i = 0; i < (threads > 0 ? threads : 1); ++i) {
        m_lanes.push_back(std::make_unique<Lane>());
        Lane& lane = *m_lanes.back();
        // The thread keeps a reference to its lane, which stays valid while m_lanes grows because
        // each lane is allocated on its own.
        lane.thread = std::thread([&lane] { work(lane); });
    }
}

WriteQueue::~WriteQueue()
{
    // All lanes are told to close before any is joined, so they drain side by side.
    for (const std::unique_ptr<Lane>& lane : m_lanes) {
        {
            // Set under the lock, or a writer between testing its condition and going to sleep
            // could miss the wake-up.
            const std::lock_guard<std::mutex> lock(lane->mutex);
            lane->closing = true;
        }
        lane->ready.notify_one();
    }
    for (const std::unique_ptr<Lane>& lane : m_lanes)
        lane->thread.join();
}

std::future<WriteOutcome> WriteQueue::push(HeldDocument held, QByteArray bytes, std::optional<QByteArray> newName)
{
    // The folder's writer: by its open folder where the system has one, by
    // its name otherwise.
    const std::size_t folder = held.handle ? std::hash<const void*>()(held.handle.get())
                                           : static_cast<std::size_t>(qHash(held.realFolder));
    Lane& lane = *m_lanes[folder % m_lanes.size()];
    Queued queued{Replacement{std::move(held), std::move(bytes), std::move(newName)}, {}};
    // Taken before the promise moves into the queue, after which the writer may use it at once.
    std::future<WriteOutcome> outcome = queued.outcome.get_future();
    {
        const std::lock_guard<std::mutex> lock(lane.mutex);
        lane.queued.push_back(std::move(queued));
    }
    lane.ready.notify_one();
    return outcome;
}

void WriteQueue::work(Lane& lane)
{
    std::vector<Queued> taken;
    std::vector<Replacement> batch;
    for (;;) {
        taken.clear();
        batch.clear();
        {
            std::unique_lock<std::mutex> lock(lane.mutex);
            lane.ready.wait(lock, [&lane] { return lane.closing || !lane.queued.empty(); });
            // Woken with nothing queued means closing; writes still queued at that point are made
            // first.
            if (lane.queued.empty())
                return;
            // With 300 queued, this round takes 256 and the next 44.
            while (!lane.queued.empty() && taken.size() < kBatch) {
                taken.push_back(std::move(lane.queued.front()));
                lane.queued.pop_front();
            }
        }
        try {
            for (Queued& queued : taken)
                batch.push_back(std::move(queued.write));
            // Runs without the lock, so push() is not held up; outcomes[i] belongs to taken[i].
            std::vector<WriteOutcome> outcomes = replaceDocuments(batch);
            for (std::size_t i = 0; i < taken.size(); ++i)
                taken[i].outcome.set_value(std::move(outcomes[i]));
        } catch (...) {
            for (Queued& queued : taken)
                queued.outcome.set_exception(std::current_exception());
        }
    }
}

}  // namespace oskaval::tool
