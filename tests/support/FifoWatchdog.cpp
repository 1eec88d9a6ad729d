/*
 * Waits on a condition variable in its own thread until the destructor sets m_done, or after ten
 * seconds starts rounds of opening the FIFOs; one mutex guards both flags.
 */
#include "FifoWatchdog.h"

#ifndef _WIN32

#include <chrono>

#include <fcntl.h>
#include <unistd.h>

// The thread uses the mutex, condition and flags at once, so m_thread must stay the last member
// declared, and thus the last initialized.
FifoWatchdog::FifoWatchdog(std::vector<std::string> fifos) : m_fifos(std::move(fifos)), m_thread([this] { watch(); }) {}

FifoWatchdog::~FifoWatchdog()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_done = true;
    }
    m_wake.notify_one();
    m_thread.join();
}

bool FifoWatchdog::fired()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_fired;
}

void FifoWatchdog::watch()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_wake.wait_for(lock, std::chrono::seconds(10), [this] { return m_done; }))
        return;
    while (!m_done) {
        for (const std::string& fifo : m_fifos) {
            // Succeeds only while some reader has the FIFO open.
            const int fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) {
                m_fired = true;
                close(fd);
            }
        }
        m_wake.wait_for(lock, std::chrono::milliseconds(5), [this] { return m_done; });
    }
}

#endif
