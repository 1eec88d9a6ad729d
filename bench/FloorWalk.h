// FloorWalk.h - the least work that finds and reads the offering documents.
//
// The floor against which the catalogue's queries are measured: one
// recursive opendir/readdir walk that trusts the entry type readdir reports
// (a stat only for links and entries of unknown type, following links), that
// passes over hidden names (files and folders whose name starts with ".") as
// the catalogue does, and that takes the files whose names end in ".xml" in
// any letter case. readAll() reads each such file whole with open/read/close
// into one buffer that it reuses; nothing else is done with the bytes. There
// is no guard against link cycles: the generated folders hold no links.
// POSIX only: built where OSKAVAL_BENCH_POSIX is set.
//
// Threads: a FloorWalk is used by one thread; distinct objects may run on
// distinct threads.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace bench {

class FloorWalk {
public:
    // Returns how many documents lie below `folder` (a path ending in "/").
    std::size_t walk(const std::string& folder);

    // Returns the bytes read from the documents below `folder`; each one is
    // read whole into the one buffer.
    std::size_t readAll(const std::string& folder);

    // Returns the bytes read from the one file `path`; 0 when it cannot be
    // opened.
    std::size_t readFile(const std::string& path);

private:
    template <class Visit>
    void visitFolder(std::string& path, Visit& visit);

    std::vector<char> m_buffer = std::vector<char>(64 * 1024);
};

}  // namespace bench
