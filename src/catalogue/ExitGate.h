// ExitGate.h - the steps of a query that must not run while the process
// exits under them, and the gate that holds the exit until they are done.
//
// When a host returns from main while its other threads query, the exit
// handlers destroy the statics of every module: the compiled expressions
// that a match uses, and the statics of QtCore and Boost that a folder walk,
// a read or a conversion of a name use (Qt 5's walk matches names with a
// regular expression whose per-thread stack is such a static). Each of those
// steps therefore runs under a Pass of its module's gate, and the module's
// exit and unload path closes the gate before those statics go: the exit
// handlers run in the reverse order of their registration, and the closing
// is registered at load (after what its modules made at theirs) and again
// after the first run of each kind of step (after what that run made, as
// QtCore and Boost make most of their statics on first use). A pass asked
// for after the closing never returns (the thread waits for the process to
// end), and the closing waits for the passes held. So an exit waits for at most one step already under
// way on each thread (one folder walk, one document's read and check, one
// lookup's comparison of the names up to its next
// candidate), and nothing a step uses is destroyed under it. At an
// unload no pass is held (a host may not call a library it unloads), and
// nothing waits.
//
// A pass is held across no call into the host (a log sink), which might wait
// for the thread that is exiting. Passes nest: a thread that holds one may
// ask for another, which the closed gate does not stop.
//
// A process made by fork() while other threads held passes inherits their
// count without the threads, and on Windows the other threads are already
// ended when a DLL's statics go at process exit: there the closing does not
// wait, and says so, so that what the passes used is left to the ending
// process.
//
// Ownership: each module (the library, a program that links the catalogue's
// archives) has one gate, moduleGate(), which is never destroyed. Threads:
// passes may be taken on any thread at once.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

#ifndef _WIN32
#include <sys/types.h>
#include <unistd.h>
#endif

namespace oskaval {

class ExitGate {
public:
    constexpr ExitGate() noexcept = default;
    ExitGate(const ExitGate&) = delete;
    ExitGate& operator=(const ExitGate&) = delete;

    // The kinds of step, each of which may make statics of its own in
    // QtCore or Boost the first time it runs.
    enum Step { WALK, LOAD, NAME, MATCH, kStepKinds };

    // One step under the gate. Returns once the gate lets the thread in:
    // at once while it is open, never once it is closed (unless the thread
    // holds a pass already). Throws nothing.
    class Pass {
    public:
        Pass(ExitGate& gate, Step step) noexcept : m_gate(gate), m_step(step) { m_gate.enter(); }
        ~Pass() { m_gate.leave(m_step); }
        Pass(const Pass&) = delete;
        Pass& operator=(const Pass&) = delete;

    private:
        ExitGate& m_gate;
        Step m_step;
    };

    // Closes the gate and waits until no pass is held. Returns true then;
    // returns false at once, the gate closed, where the passes counted may
    // belong to threads that no longer run (a child of fork(), Windows).
    bool closeAndDrain() noexcept
    {
        m_closed.store(true);
#ifndef _WIN32
        if (m_passes.load() != 0 && ::getpid() != m_process.load())
            return false;
        while (m_passes.load() != 0)
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        return true;
#else
        return m_passes.load() == 0;
#endif
    }

private:
    // The count is raised before `m_closed` is read, and the closing sets
    // `m_closed` before it reads the count (both sequentially consistent): a
    // pass either sees the gate closed or is waited for.
    void enter() noexcept
    {
        if (t_depth++ > 0)
            return;
        m_passes.fetch_add(1);
        if (m_closed.load()) {
            m_passes.fetch_sub(1);
            for (;;)
                std::this_thread::sleep_for(std::chrono::hours(1));
        }
#ifndef _WIN32
        if (m_process.load(std::memory_order_relaxed) == 0)
            m_process.store(::getpid(), std::memory_order_relaxed);
#endif
    }
    // QtCore and Boost make many of their statics on first use, and the exit
    // handlers destroy statics in the reverse order of their making: those
    // made by a step's first run would go before a closing registered at
    // load. So the closing is registered again (with this module, as atexit
    // does from a library) when each kind of step has run for the first
    // time, after what that run made: at most kStepKinds times a load.
    void leave(Step step) noexcept
    {
        if (--t_depth == 0)
            m_passes.fetch_sub(1);
        if (!m_ranOnce[step].load(std::memory_order_relaxed) && !m_ranOnce[step].exchange(true))
            std::atexit(&closeModuleGate);
    }

    static void closeModuleGate();

    std::atomic<long> m_passes{0};
    std::atomic<bool> m_closed{false};
    std::atomic<bool> m_ranOnce[kStepKinds] = {};
#ifndef _WIN32
    std::atomic<pid_t> m_process{0};  // the process that took the first pass
#endif
    // The passes this thread holds in this module.
    static inline thread_local int t_depth = 0;
};

// The module's gate: one per module (every definition here is the module's
// own), trivially destroyed, so that it outlives everything that uses it.
inline ExitGate g_moduleGate;

inline ExitGate& moduleGate() noexcept { return g_moduleGate; }

inline void ExitGate::closeModuleGate() { g_moduleGate.closeAndDrain(); }

// Closes the module's gate at its exit and unload, before the statics that
// the modules it links made at their load go.
struct ExitGateCloser {
    ~ExitGateCloser() { g_moduleGate.closeAndDrain(); }
};
inline ExitGateCloser g_exitGateCloser;

}  // namespace oskaval
