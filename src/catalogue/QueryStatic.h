// QueryStatic.h - an object that queries share, built on first use and
// destroyed only when no query can still be using it.
//
// A function-local static is destroyed by the exit handlers while a host's
// other threads may still be inside a query, and a compiled expression freed
// under a running match crashes the host. A QueryStatic instead hands its
// object out through a Use, which holds a pass of the module's gate
// (ExitGate.h) while it lives. Its destruction, at the module's unload and
// at the process's exit, closes the gate and waits for the passes held, and
// only then frees the object: so an unload gives back all the memory, and an
// exit never frees it under a match. Where the gate cannot wait (ExitGate.h:
// a child of fork(), Windows at exit) the object is left to the ending
// process.
//
// A Use is held for one match at a time, never across a call into the host.
//
// On the thread that closed the gate (ExitGate.h) a Use is refused: it holds
// no object then, which its user must ask before the match.
//
// Ownership: the QueryStatic owns the object it builds. Threads: a Use may be
// made on any thread at once; the object must be safe to share read-only.
#pragma once

#include "ExitGate.h"

#include <atomic>

namespace oskaval {

template <class T>
class QueryStatic {
public:
    using Make = T* (*)();

    // Builds nothing: `make` is called on first use. Constant-initialised, so
    // a namespace-scope QueryStatic exists before any code of its module runs.
    constexpr explicit QueryStatic(Make make) noexcept : m_make(make) {}

    ~QueryStatic()
    {
        if (moduleGate().closeAndDrain())
            delete m_object.exchange(nullptr);
    }

    QueryStatic(const QueryStatic&) = delete;
    QueryStatic& operator=(const QueryStatic&) = delete;

    // One use of the object: the object stays while the Use lives.
    class Use {
    public:
        // Returns with the object built, or refused on the thread that closed
        // the gate. Throws what `make` throws. Once the module is being
        // unloaded or the process is exiting, never returns on another thread
        // (unless it is inside a step of a query already).
        explicit Use(QueryStatic& owner)
            : m_pass(moduleGate(), ExitGate::MATCH), m_object(m_pass.admitted() ? owner.object() : nullptr)
        {}
        Use(const Use&) = delete;
        Use& operator=(const Use&) = delete;

        // Returns true when the Use holds the object (it was not refused).
        explicit operator bool() const noexcept { return m_object != nullptr; }
        const T& operator*() const noexcept { return *m_object; }
        const T* operator->() const noexcept { return m_object; }

    private:
        ExitGate::Pass m_pass;
        const T* m_object;
    };

private:
    // Returns the object, built by the first use to need it (two first uses
    // at once may both build; one object is kept).
    const T* object()
    {
        T* object = m_object.load(std::memory_order_acquire);
        if (object)
            return object;
        T* built = m_make();
        if (m_object.compare_exchange_strong(object, built, std::memory_order_acq_rel))
            return built;
        delete built;
        return object;
    }

    const Make m_make;
    std::atomic<T*> m_object{nullptr};
};

}  // namespace oskaval
