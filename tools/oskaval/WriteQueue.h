// WriteQueue.h - fix's writes, made on a few threads while the documents
// after them are judged.
//
// A write is a new file and a rename (SafeWrite.h); most of its time is the
// file system's own, in the kernel, and while writes in one folder wait for
// each other there (the folder is locked for each), writes in different
// folders do not. So fix hands each write to one of a few writers, the same
// one for every document of a folder, and reads and judges on. A writer
// takes every write queued with it since its last batch (up to kBatch) as
// one batch, whose flushes to the disk they share: the longer a flush
// takes, the more writes the next one carries. The results come back as
// futures, which fix takes in the documents' order, so that what it prints
// is what one thread would print.
//
// Ownership: the queue owns its threads; each queued write owns its held
// document and its bytes. Threads: push() from one thread; the destructor
// waits for every write queued.
#pragma once

#include "SafeWrite.h"

#include <QByteArray>

#include <condition_variable>
#include <deque>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace oskaval::tool {

class WriteQueue {
public:
    // Starts `threads` writers (at least one). Throws std::system_error when
    // no thread can be started.
    explicit WriteQueue(unsigned threads);
    ~WriteQueue();
    WriteQueue(const WriteQueue&) = delete;
    WriteQueue& operator=(const WriteQueue&) = delete;

    // Queues replaceDocument(held, bytes, newName) with the writer of its
    // folder. Returns its outcome to come; the future rethrows what the
    // write threw (std::bad_alloc).
    std::future<WriteOutcome> push(HeldDocument held, QByteArray bytes, std::optional<QByteArray> newName);

    // The most writes a writer takes as one batch.
    static constexpr std::size_t kBatch = 256;

private:
    struct Queued {
        Replacement write;
        std::promise<WriteOutcome> outcome;
    };
    // One writer: its writes, in the order queued.
    struct Lane {
        std::mutex mutex;
        std::condition_variable ready;
        std::deque<Queued> queued;
        bool closing = false;
        std::thread thread;
    };
    static void work(Lane& lane);

    std::vector<std::unique_ptr<Lane>> m_lanes;
};

}  // namespace oskaval::tool
