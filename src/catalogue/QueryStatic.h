// QueryStatic.h - an object that queries share, built on first use and
// destroyed only when no query can still be using it.
//
// A function-local static is destroyed by the exit handlers while a host's
// other threads may still be inside a query, and a compiled expression freed
// under a running match crashes the host. A QueryStatic instead hands its
// object out through a Use, counted while it lives. Its own destruction (when
// the module that holds it is unloaded, and when the process exits) closes it:
// a Use asked for afterwards never returns (the thread waits for the end of
// the process); the destructor waits for the Uses that are running and only
// then frees the object. So a dlclose() or FreeLibrary() gives back all the
// memory (a host may not query a library it unloads, so nothing waits
// there), and an exit waits for at most the matches already under way. Boost
// is unloaded after the modules that link it, so no match runs any more
// when its own statics (the cache of its matchers' memory) go.
//
// A process made by fork() while other threads matched inherits their count
// without the threads: its exit leaves the object instead of waiting.
//
// On Windows the other threads are already ended when a DLL's statics are
// destroyed at process exit, possibly inside a Use that will never be given
// back; there the destructor does not wait, and leaves the object to the
// ending process when a count is left over.
//
// A Use is held for one match at a time, never across a call into the host
// (a log sink, a read) that might wait for the thread that is exiting.
//
// Ownership: the QueryStatic owns the object it builds. Threads: a Use may be
// made on any thread at once; the object must be safe to share read-only.
#pragma once

#include <atomic>
#include <chrono>
#include <thread>

#ifndef _WIN32
#include <sys/types.h>
#include <unistd.h>
#endif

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
        m_closed.store(true);
#ifndef _WIN32
        // A child that fork() made of a process whose threads were matching
        // holds their count but not the threads: it leaves the object.
        if (m_uses.load() != 0 && ::getpid() != m_builtIn.load())
            return;
        while (m_uses.load() != 0)
            std::this_thread::sleep_for(std::chrono::microseconds(100));
#else
        if (m_uses.load() != 0)
            return;
#endif
        delete m_object.exchange(nullptr);
    }

    QueryStatic(const QueryStatic&) = delete;
    QueryStatic& operator=(const QueryStatic&) = delete;

    // One use of the object: the object stays while the Use lives.
    class Use {
    public:
        // Returns with the object built. Throws what `make` throws (the count
        // given back). Once the QueryStatic is being destroyed, never returns.
        explicit Use(QueryStatic& owner) : m_owner(owner), m_object(owner.enter()) {}
        ~Use() { m_owner.m_uses.fetch_sub(1); }
        Use(const Use&) = delete;
        Use& operator=(const Use&) = delete;

        const T& operator*() const noexcept { return *m_object; }
        const T* operator->() const noexcept { return m_object; }

    private:
        QueryStatic& m_owner;
        const T* m_object;
    };

private:
    // Counts a use and returns the object, built by the first use to need it.
    // The count is raised before `m_closed` is read, and the destructor sets
    // `m_closed` before it reads the count (both sequentially consistent): a
    // use either sees the QueryStatic closed or is waited for.
    const T* enter()
    {
        m_uses.fetch_add(1);
        if (m_closed.load()) {
            m_uses.fetch_sub(1);
            for (;;)
                std::this_thread::sleep_for(std::chrono::hours(1));
        }
        T* object = m_object.load(std::memory_order_acquire);
        if (object)
            return object;
        try {
            // Two first uses at once may both build; one object is kept.
            T* built = m_make();
            if (m_object.compare_exchange_strong(object, built, std::memory_order_acq_rel)) {
#ifndef _WIN32
                m_builtIn.store(::getpid());
#endif
                return built;
            }
            delete built;
            return object;
        } catch (...) {
            m_uses.fetch_sub(1);
            throw;
        }
    }

    const Make m_make;
    std::atomic<T*> m_object{nullptr};
    std::atomic<long> m_uses{0};
    std::atomic<bool> m_closed{false};
#ifndef _WIN32
    std::atomic<pid_t> m_builtIn{0};  // the process that built the object
#endif
};

}  // namespace oskaval
