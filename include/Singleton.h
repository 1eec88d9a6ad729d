// Singleton.h - the one process-wide instance of a class, made on first use.
//
// Singleton<T>::instance() creates one T with `new T()` the first time it is
// called and returns that same object to every later caller, from any thread.
// The instance is published with a release store after it is fully built and
// read with an acquire load, so that once it exists no lock is taken. Creation
// runs under the static boost::mutex m_mutex, which is built when the library
// is loaded.
//
// Ownership: the instance belongs to the process; it is never deleted or reset.
// Threads: instance() may be called from any thread at once.
#pragma once

#include "OskavalExport.h"

#include <boost/thread/lock_guard.hpp>
#include <boost/thread/mutex.hpp>

#include <atomic>

template <class T>
class OSKAVAL_TEMPLATE_API Singleton {
public:
    // Do nothing: the template keeps no per-object state.
    Singleton();
    ~Singleton();

    // Returns the process's one T, creating it on first use. An exception from
    // allocating or constructing T passes to the caller with the lock released
    // and no instance published; the next call tries again. Returns null only
    // if allocation yields null without throwing.
    static T* instance();

private:
    static std::atomic<T*> m_instance;
    static boost::mutex m_mutex;
};

template <class T>
Singleton<T>::Singleton()
{}

template <class T>
Singleton<T>::~Singleton()
{}

template <class T>
std::atomic<T*> Singleton<T>::m_instance{nullptr};

template <class T>
boost::mutex Singleton<T>::m_mutex;

template <class T>
T* Singleton<T>::instance()
{
    T* existing = m_instance.load(std::memory_order_acquire);
    if (existing)
        return existing;
    boost::lock_guard<boost::mutex> lock(m_mutex);
    existing = m_instance.load(std::memory_order_relaxed);
    if (!existing) {
        existing = new T();
        m_instance.store(existing, std::memory_order_release);
    }
    return existing;
}
