/*
 * Counts the opens of files through inotify events and looks for a file among the process's own
 * descriptors. The constructor adds one watch per file and starts its count at zero. Events then
 * wait in the kernel's queue until opens() has collect() drain them into the counts. Without
 * __linux__, fileUseVisible() returns false and constructing an OpenWatch throws, so a test has to
 * ask first.
 */
#include "FileUse.h"

#include <filesystem>
#include <stdexcept>
#include <system_error>

#if defined(__linux__)
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#endif

namespace fs = std::filesystem;

#if defined(__linux__)

bool fileUseVisible() { return true; }

OpenWatch::OpenWatch(const std::vector<std::string>& files) : m_descriptor(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
{
    if (m_descriptor < 0)
        throw std::runtime_error("inotify is not available");
    for (const std::string& file : files) {
        // The closes too: inotify merges an event with an identical one
        // still unread before it, so two opens in a row would count once.
        const int watch = inotify_add_watch(m_descriptor, file.c_str(), IN_OPEN | IN_CLOSE);
        if (watch < 0) {
            // The destructor does not run when the constructor throws, so the descriptor is closed
            // here, which also drops the watches added so far.
            close(m_descriptor);
            throw std::runtime_error("cannot watch " + file);
        }
        m_files[watch] = file;
        m_opens[file] = 0;
    }
}

OpenWatch::~OpenWatch() { close(m_descriptor); }

void OpenWatch::collect()
{
    // The alignment lets events be read in place, and even one with the longest name fits, so
    // read() never fails for lack of room.
    alignas(inotify_event) char buffer[64 * (sizeof(inotify_event) + NAME_MAX + 1)];
    for (;;) {
        const ssize_t got = read(m_descriptor, buffer, sizeof buffer);
        // The descriptor does not block: an empty queue gives -1, which ends the loop.
        if (got <= 0)
            return;
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            const auto file = m_files.find(event->wd);
            if ((event->mask & IN_OPEN) != 0 && file != m_files.end())
                ++m_opens[file->second];
            // Records vary in length: len counts the bytes of the name that follows the fixed
            // part.
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
}

int OpenWatch::opens(const std::string& file)
{
    collect();
    const auto found = m_opens.find(file);
    return found == m_opens.end() ? 0 : found->second;
}

bool isOpenInThisProcess(const std::string& file)
{
    std::error_code error;
    // The links in /proc/self/fd hold resolved paths, so the wanted path is resolved too; a file
    // that does not exist gives false.
    const fs::path wanted = fs::canonical(file, error);
    if (error)
        return false;
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc/self/fd", error)) {
        std::error_code ignored;
        // A failed read gives an empty path, which never equals a canonical one.
        if (fs::read_symlink(entry.path(), ignored) == wanted)
            return true;
    }
    return false;
}

#else

bool fileUseVisible() { return false; }
OpenWatch::OpenWatch(const std::vector<std::string>&) { throw std::runtime_error("no inotify here"); }
OpenWatch::~OpenWatch() = default;
void OpenWatch::collect() {}
int OpenWatch::opens(const std::string&) { return 0; }
bool isOpenInThisProcess(const std::string&) { return false; }

#endif
