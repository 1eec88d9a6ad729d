#include "WriteQueue.h"

#include <QHash>

#include <functional>
#include <utility>

namespace oskaval::tool {

WriteQueue::WriteQueue(unsigned threads)
{
    for (unsigned i = 0; i < (threads > 0 ? threads : 1); ++i) {
        m_lanes.push_back(std::make_unique<Lane>());
        Lane& lane = *m_lanes.back();
        lane.thread = std::thread([&lane] { work(lane); });
    }
}

WriteQueue::~WriteQueue()
{
    for (const std::unique_ptr<Lane>& lane : m_lanes) {
        {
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
    std::packaged_task<WriteOutcome()> task(
        [held = std::move(held), bytes = std::move(bytes), newName = std::move(newName)] {
            return replaceDocument(held, bytes, newName);
        });
    std::future<WriteOutcome> outcome = task.get_future();
    {
        const std::lock_guard<std::mutex> lock(lane.mutex);
        lane.tasks.push_back(std::move(task));
    }
    lane.ready.notify_one();
    return outcome;
}

void WriteQueue::work(Lane& lane)
{
    for (;;) {
        std::packaged_task<WriteOutcome()> task;
        {
            std::unique_lock<std::mutex> lock(lane.mutex);
            lane.ready.wait(lock, [&lane] { return lane.closing || !lane.tasks.empty(); });
            if (lane.tasks.empty())
                return;
            task = std::move(lane.tasks.front());
            lane.tasks.pop_front();
        }
        task();
    }
}

}  // namespace oskaval::tool
