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
// QtCore and Boost make most of their statics on first use). The closing
// waits for the passes that other threads hold, so an exit waits for at most
// one step already under way on each thread (one folder walk, one document's
// read and check, one lookup's comparison of the names up to its next
// candidate), and nothing a step uses is destroyed under it. At an unload no
// pass is held (a host may not call a library it unloads), and nothing waits.
//
// Once the gate is closed:
// - on another thread a pass never returns: the thread waits for the process
//   to end, which the thread that closed the gate is bringing about;
// - on the thread that closed it, the one running the exit handlers (an exit
//   handler or a static destructor that queries, or one registered before the
//   first query), a pass is refused at once, also inside a step: what the
//   step would use may be gone already. The query then finds nothing (an
//   empty list, NOT_FOUND). That thread may also hold a pass itself, when it
//   called exit() from inside a step (a signal handler): the closing does not
//   wait for that one, which never resumes.
//
// A pass is held across no call into the host (a log sink), which might wait
// for the thread that is exiting. Passes nest: a thread that holds one may
// ask for another, which the closed gate does not stop on any thread but the
// closing one.
//
// A child of fork() holds only the thread that forked: at the fork its count
// is set to that thread's own pass, so the child's gate is its own and its
// exit waits for its own threads alone. On Windows the other threads are
// already ended when a DLL's statics go at process exit: there the closing
// does not wait, and says so, so that what the passes used is left to the
// ending process.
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
#include <pthread.h>
#endif

namespace oskaval {

// Whether the closing waits for the passes that other threads hold: not on
// Windows, whose other threads are already ended when a DLL's statics go at
// process exit.
#ifdef _WIN32
constexpr bool kClosingWaits = false;
#else
constexpr bool kClosingWaits = true;
#endif

class ExitGate {
public:
    constexpr ExitGate() noexcept = default;
    ExitGate(const ExitGate&) = delete;
    ExitGate& operator=(const ExitGate&) = delete;

    // The kinds of step, each of which may make statics of its own in
    // QtCore or Boost the first time it runs.
    enum Step { WALK, LOAD, NAME, MATCH, kStepKinds };

    // One step under the gate. Returns once the gate lets the thread in or
    // refuses it: at once while it is open; at once, refused, on the thread
    // that closed it; never on another thread once it is closed (unless the
    // thread holds a pass already). Throws nothing.
    class Pass {
    public:
        Pass(ExitGate& gate, Step step) noexcept : m_gate(gate), m_step(step), m_admitted(gate.enter()) {}
        ~Pass()
        {
            if (m_admitted)
                m_gate.leave(m_step);
        }
        Pass(const Pass&) = delete;
        Pass& operator=(const Pass&) = delete;

        // Returns true when the step may run; false when the thread is
        // ending the process past the gate's closing: the step must not run.
        bool admitted() const noexcept { return m_admitted; }

    private:
        ExitGate& m_gate;
        Step m_step;
        bool m_admitted;
    };

    // Closes the gate and waits until no other thread holds a pass. Returns
    // true then; returns false, the gate closed, where the passes counted may
    // belong to threads that no longer run (Windows), or when the wait is
    // given up: a thread that exits from inside a step (a signal handler)
    // may hold what another thread's step waits for, so it waits a bounded
    // time only, once (the closing runs several times in an exit).
    bool closeAndDrain() noexcept
    {
        m_closed.store(true);
        t_closedHere = true;
        const long own = t_depth > 0 ? 1 : 0;
        if (!kClosingWaits)
            return m_passes.load() <= own;
        using Clock = std::chrono::steady_clock;
        const Clock::time_point giveUp = Clock::now() + std::chrono::seconds(2);
        while (m_passes.load() > own) {
            if (m_gaveUp.load())
                return false;
            if (own != 0 && Clock::now() > giveUp) {
                m_gaveUp.store(true);
                return false;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        return true;
    }

private:
    // The count is raised before `m_closed` is read, and the closing sets
    // `m_closed` before it reads the count (both sequentially consistent): a
    // pass either sees the gate closed or is waited for.
    // Returns true when the thread may run its step, false when it closed
    // the gate itself; never returns on another thread once it is closed.
    bool enter() noexcept
    {
        if (t_closedHere)
            return false;
        if (t_depth++ > 0)
            return true;
        m_passes.fetch_add(1);
        if (m_closed.load()) {
            m_passes.fetch_sub(1);
            for (;;)
                std::this_thread::sleep_for(std::chrono::hours(1));
        }
        return true;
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
    friend void resetModuleGateInChild() noexcept;

    std::atomic<long> m_passes{0};
    std::atomic<bool> m_closed{false};
    std::atomic<bool> m_gaveUp{false};  // a closing gave up waiting
    std::atomic<bool> m_ranOnce[kStepKinds] = {};
    // The passes this thread holds in this module, and whether it closed the
    // module's gate. Trivially destroyed: still there for the exit handlers.
    static inline thread_local int t_depth = 0;
    static inline thread_local bool t_closedHere = false;
};

// The module's gate: one per module (every definition here is the module's
// own), trivially destroyed, so that it outlives everything that uses it.
inline ExitGate g_moduleGate;

inline ExitGate& moduleGate() noexcept { return g_moduleGate; }

inline void ExitGate::closeModuleGate() { g_moduleGate.closeAndDrain(); }

// In a child of fork(): the one thread there is the one that forked, so the
// passes counted are its own (at most one, as passes nest), whatever the
// parent's other threads held.
inline void resetModuleGateInChild() noexcept { g_moduleGate.m_passes.store(ExitGate::t_depth > 0 ? 1 : 0); }

// Made at the module's load: sets the gate right in every child of fork()
// (the C library forgets the handler when the module is unloaded), and
// closes the gate at the module's exit and unload, before the statics that
// the modules it links made at their load go.
struct ExitGateCloser {
    ExitGateCloser() noexcept
    {
#ifndef _WIN32
        pthread_atfork(nullptr, nullptr, &resetModuleGateInChild);
#endif
    }
    ~ExitGateCloser() { g_moduleGate.closeAndDrain(); }
};
inline ExitGateCloser g_exitGateCloser;

}  // namespace oskaval
