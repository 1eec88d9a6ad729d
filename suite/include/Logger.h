// Logger.h - the suite's logging service.
//
// One process-wide logger records error lines. By default each line goes to
// standard error as a single line: a UTC timestamp, the word ERROR, then the
// line as the caller composed it, with control characters (below 0x20, and
// 0x7F) written escaped (\n, \r, \t, \xNN) so that no text inside a line can
// begin a forged line of its own. A host may send lines elsewhere with
// setSink().
//
// Ownership: the default instance belongs to the suite and lives until the
// process ends; never delete it.
// Threads: every member may be called from any thread at once; lines from
// concurrent callers never interleave, and a sink is called for one line at
// a time.
//
// A child of fork() holds only the thread that forked, whatever line another
// thread was writing at the fork: in the child the default logger's lock is
// made anew, so that the child logs (on POSIX systems).
//
// What a sink may do: log (the line comes back to the sink, so it must stop
// somewhere) and call setSink(), also to replace itself, on its own thread.
// It must not wait for another thread that logs: that thread waits for the
// sink to return. An exception it throws leaves logError() and passes on to
// whoever logged; the catalogue does not catch it, so it leaves the query.
#pragma once

#include "SuiteExport.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>

class SUITE_API Logger {
public:
    // Receives each error line exactly as the caller composed it (unescaped).
    using Sink = std::function<void(const std::string& line)>;

    // Returns the process-wide logger; never null. The first call creates it.
    static Logger* getDefaultInstance();

    virtual ~Logger();

    // Records `line` as an error: hands it to the sink, or writes it to
    // standard error when no sink is set. Throws what the sink throws, and
    // std::bad_alloc.
    virtual void logError(const std::string& line);

    // Sends every later line to `sink` instead of standard error; an empty
    // sink restores the default. Waits for a sink running on another thread
    // to return, so once this returns the previous sink is never called
    // again. Called from within a sink, the running call finishes with the
    // sink it started with. Throws std::bad_alloc.
    void setSink(Sink sink);

    // As setSink(), on behalf of `owner`: an address that stands for the
    // caller (a module's own object), so that removeSink() can tell whether
    // the sink is still the caller's. Throws std::bad_alloc.
    void setSink(Sink sink, const void* owner);

    // Restores the default output if the sink now set was set for `owner`
    // (non-null) and returns true; returns false, changing nothing, when
    // another sink, or none, has been set since. Waits for the sink as
    // setSink() does. Throws nothing but what locking throws
    // (std::system_error).
    bool removeSink(const void* owner);

    // Returns `line` with control characters escaped as the default output
    // writes them.
    static std::string escapeControlCharacters(const std::string& line);

    Logger(const Logger&) = delete;
    Logger& operator=(const Logger&) = delete;

protected:
    Logger();

private:
    // In a child of fork(): makes the default logger's lock new, as no
    // thread there holds it (Logger.cpp).
    static void renewLockInChild() noexcept;

    // Recursive, so that a sink may log and set the sink on its own thread.
    std::recursive_mutex m_mutex;
    // Shared, so that a call keeps its sink alive when the sink replaces itself.
    // Its owner, if any, is held by its deleter (see Logger.cpp).
    std::shared_ptr<const Sink> m_sink;
};
