// QtFloor.h - the QtCore calls that a query cannot do without, and nothing else.
//
// The catalogue must walk the update folder with QDirIterator and read each
// document with QFile; this floor makes the same calls with the same flags
// (a "*.xml" name filter, QDir::Files, following links into subfolders;
// ReadOnly | Unbuffered), in the same order (the whole walk into a list
// first, then the reads), and does nothing with what they return. Each file
// is read with read() into one buffer until its end, as the catalogue reads
// it; not with readAll(), which asks the file's size first (on Windows a
// query of the file's whole information, which the catalogue does not make). A query's time over this floor is what the catalogue's own work
// adds to QtCore. It calls Qt directly, not the catalogue's code, so that a
// slower walk in the catalogue shows instead of moving the floor with it.
//
// Threads: a QtFloor holds nothing; any thread.
#pragma once

#include <cstddef>
#include <string>

namespace bench {

class QtFloor {
public:
    // Returns how many documents QDirIterator lists below `folder`.
    std::size_t walk(const std::string& folder) const;

    // The same walk with every path kept, in walk order, in the list of
    // QStrings that a lookup is given before it compares any name; returns
    // the list's length.
    std::size_t walkIntoList(const std::string& folder) const;

    // Returns the bytes that QFile reads from the documents listed below
    // `folder`, once the walk has listed them all; a document that fails to
    // open adds nothing. (Carriage returns included: the catalogue drops
    // them after its read.)
    std::size_t readAll(const std::string& folder) const;
};

}  // namespace bench
