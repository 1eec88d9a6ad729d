#include <Logger.h>

#include "ProbeHooks.h"

#if defined(OSKAVAL_SUITE_PROBES)
#include "SuiteProbe.h"
#endif

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>
#include <new>
#include <utility>

#if !defined(_WIN32)
#include <pthread.h>
#endif

namespace {

// The whole default output line for `line`: timestamp (UTC, ISO 8601 with
// milliseconds), "ERROR", the escaped line, a line feed.
std::string defaultLine(const std::string& line)
{
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    const auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm utc{};
#if defined(_WIN32)
    gmtime_s(&utc, &seconds);  // Windows has no gmtime_r; its own takes the arguments swapped
#else
    gmtime_r(&seconds, &utc);
#endif
    char stamp[64];  // room for any int the fields could hold
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(millis));
    return std::string(stamp) + " ERROR " + Logger::escapeControlCharacters(line) + "\n";
}

// The default logger, for the child of a fork.
std::atomic<Logger*> g_defaultLogger{nullptr};

}  // namespace

Logger::Logger() = default;
Logger::~Logger() = default;

Logger* Logger::getDefaultInstance()
{
    suite_probe::hook::loggerInstance();
    // Never destroyed: hosts and libraries keep the pointer to the end of the
    // process, past the run of static destructors.
    static Logger* const instance = [] {
        Logger* made = new Logger();
        g_defaultLogger.store(made);
#if !defined(_WIN32)
        // The handler goes with the suite library when it is unloaded.
        pthread_atfork(nullptr, nullptr, &Logger::renewLockInChild);
#endif
        return made;
    }();
    return instance;
}

void Logger::renewLockInChild() noexcept
{
    // The lock may have been held by a thread that the child does not hold
    // (writing a line, or in a sink), and would never be let go: a lock of
    // its own, unheld. A line the forking thread was in the middle of
    // finishes under it; its unlock of the old lock then fails harmlessly.
    if (Logger* logger = g_defaultLogger.load())
        new (&logger->m_mutex) std::recursive_mutex();
}

void Logger::logError(const std::string& line)
{
    suite_probe::hook::logError();
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // A copy: a sink that replaces itself still runs to its end.
    const std::shared_ptr<const Sink> sink = m_sink;
    if (sink) {
        (*sink)(line);
        return;
    }
    // One fwrite of the whole line under the lock: concurrent lines never mix.
    const std::string out = defaultLine(line);
    std::fwrite(out.data(), 1, out.size(), stderr);
    std::fflush(stderr);
}

namespace {

// The deleter of a sink set for an owner, which it names: the owner travels
// with the sink in the shared pointer's control block, so the logger's
// layout stays as it was.
struct OwnedSinkDeleter {
    const void* owner;
    void operator()(const Logger::Sink* sink) const { delete sink; }
};

}  // namespace

void Logger::setSink(Sink sink) { setSink(std::move(sink), nullptr); }

void Logger::setSink(Sink sink, const void* owner)
{
    std::shared_ptr<const Sink> next;
    if (sink)
        next = std::shared_ptr<const Sink>(new const Sink(std::move(sink)), OwnedSinkDeleter{owner});
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_sink.swap(next);
}

bool Logger::removeSink(const void* owner)
{
    std::shared_ptr<const Sink> gone;
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    const OwnedSinkDeleter* deleter = std::get_deleter<OwnedSinkDeleter>(m_sink);
    if (owner == nullptr || deleter == nullptr || deleter->owner != owner)
        return false;
    m_sink.swap(gone);
    return true;
}

std::string Logger::escapeControlCharacters(const std::string& line)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(line.size());
    for (const char c : line) {
        const auto byte = static_cast<unsigned char>(c);
        switch (byte) {
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (byte < 0x20 || byte == 0x7F) {
                out += "\\x";
                out += hex[byte >> 4];
                out += hex[byte & 0x0F];
            } else {
                out += c;
            }
        }
    }
    return out;
}

#if defined(OSKAVAL_SUITE_PROBES)
std::string suite_probe::formatDefaultLine(const std::string& line) { return defaultLine(line); }
#endif
