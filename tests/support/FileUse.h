// FileUse.h - what this process does with files, seen from outside the code
// under test.
//
// An OpenWatch counts the opens of given files with inotify, so a test can
// tell which documents a query opened at all (a document that was opened and
// failed looks the same to the catalogue's caller as one never opened).
// isOpenInThisProcess() looks through /proc/self/fd. Both exist on Linux
// only; fileUseVisible() says whether they work here.
//
// Threads: an OpenWatch belongs to the thread that made it; the events it
// counts may come from any thread of the process.
#pragma once

#include <map>
#include <string>
#include <vector>

// Returns true where OpenWatch and isOpenInThisProcess() can see file use.
bool fileUseVisible();

class OpenWatch {
public:
    // Starts counting the opens of each of `files`. Throws std::runtime_error
    // when inotify cannot watch one of them.
    explicit OpenWatch(const std::vector<std::string>& files);
    ~OpenWatch();
    OpenWatch(const OpenWatch&) = delete;
    OpenWatch& operator=(const OpenWatch&) = delete;

    // Returns how often `file` (one of those watched) has been opened since
    // the watch began; 0 for a file that is not watched.
    int opens(const std::string& file);

private:
    void collect();

    int m_descriptor = -1;
    std::map<int, std::string> m_files;  // watch descriptor -> file
    std::map<std::string, int> m_opens;
};

// Returns true when a descriptor of this process refers to `file`.
bool isOpenInThisProcess(const std::string& file);
