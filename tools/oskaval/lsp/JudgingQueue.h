// JudgingQueue.h - buffers judged away from the thread that reads the
// client's messages, the newest text of each buffer only.
//
// submit() hands a buffer's text to a worker thread and returns at once.
// A newer text of the same buffer supersedes the older one: a text still
// waiting is replaced, and a judgement already running is told to stop
// (it stops between the catalogue's documents) and its result is dropped.
// A result is handed to the publisher only while it is the buffer's newest,
// and under the queue's lock, so that withdraw() (a buffer closed) is never
// followed by a result of that buffer's past.
//
// Threads: submit(), withdraw() and the destructor may be called from any
// thread; the publisher runs on the worker thread. The destructor stops the
// worker and drops whatever still waits.
#pragma once

#include "BufferJudging.h"

#include <QString>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace oskaval::tool::lsp {

// A buffer's text at one version, shared between the store and the worker.
struct BufferText {
    QString uri;
    std::int64_t version = 0;
    std::shared_ptr<const std::string> text;
    std::optional<QString> path;  // the file the buffer holds, where it has one
    // The client sent bytes of the text that are not UTF-8; they stand as
    // U+FFFD in `text`.
    bool sentNotUtf8 = false;
};

class JudgingQueue {
public:
    using Publisher = std::function<void(const BufferText& buffer, BufferVerdict verdict)>;
    // Judges `judge(buffer, cancel)`; judgeBuffer() unless told otherwise.
    using Judge = std::function<BufferVerdict(const BufferText& buffer, const std::atomic<bool>& cancel)>;

    // Starts the worker. Throws std::system_error when no thread can start.
    explicit JudgingQueue(Publisher publisher, Judge judge = {});
    ~JudgingQueue();
    JudgingQueue(const JudgingQueue&) = delete;
    JudgingQueue& operator=(const JudgingQueue&) = delete;

    // Queues `buffer`, superseding every older text of its URI. Throws
    // std::bad_alloc.
    void submit(BufferText buffer);

    // Drops what waits or runs for `uri`: nothing of it is published after
    // this returns. Throws std::bad_alloc.
    void withdraw(const QString& uri);

private:
    void work();

    Publisher m_publisher;
    Judge m_judge;
    std::mutex m_lock;
    std::condition_variable m_wake;
    std::map<QString, BufferText> m_waiting;  // the newest text of each buffer that waits
    std::deque<QString> m_order;              // the URIs that wait, in the order they came
    std::map<QString, std::uint64_t> m_generation;
    QString m_running;  // the URI being judged, if any
    std::shared_ptr<std::atomic<bool>> m_cancel;
    bool m_stopping = false;
    std::thread m_worker;
};

}  // namespace oskaval::tool::lsp
