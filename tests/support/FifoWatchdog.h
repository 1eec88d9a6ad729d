// FifoWatchdog.h - keeps a test from hanging on a reader stuck on a FIFO.
//
// When the test still runs ten seconds after the watchdog was made, it opens
// each of its FIFOs for writing and closes it again, every few milliseconds,
// so that a reader stuck in open() or read() on one sees an end of file and
// the test fails instead of hanging. fired() tells the test that it had to.
// POSIX only: Windows has no FIFOs in its file system.
//
// Threads: the watchdog runs its own thread while it lives; fired() may be
// called from any thread.
#pragma once

#ifndef _WIN32

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class FifoWatchdog {
public:
    explicit FifoWatchdog(std::vector<std::string> fifos);
    ~FifoWatchdog();
    FifoWatchdog(const FifoWatchdog&) = delete;
    FifoWatchdog& operator=(const FifoWatchdog&) = delete;

    // Returns true once a FIFO had to be opened for a stuck reader.
    bool fired();

private:
    void watch();

    std::vector<std::string> m_fifos;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_done = false;
    bool m_fired = false;
    std::thread m_thread;
};

#endif
