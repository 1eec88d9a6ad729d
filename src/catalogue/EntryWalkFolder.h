// EntryWalkFolder.h - what the reporting walk (EntryWalk.cpp) and its POSIX
// and Windows halves share: one entry as a folder's listing gives it, one
// folder being walked, and how each system names the paths of the walk.
//
// On POSIX systems (EntryWalkPosix.cpp) a folder is read with
// opendir()/readdir() and its paths are the system's bytes; on Windows
// (EntryWalkWindows.cpp) it is listed with QDirIterator and its paths are
// spelled as QtCore spells them.
//
// Private to src/catalogue/EntryWalk*.cpp. Ownership: a Folder belongs to
// its walk, and holds its listing. Threads: as EntryWalk.h says.
#pragma once

#include "EntryWalk.h"

#include <QByteArray>
#include <QFileInfo>
#include <QString>

#include <deque>
#include <memory>
#include <string>

namespace oskaval {

// One entry of a folder as its listing gave it.
struct ListedEntry {
    QByteArray name;  // POSIX: the name's bytes
    QString text;     // the name decoded
    bool decodable = true;
    bool link = false;
    bool hidden = false;
    EntryFacts::Type type = EntryFacts::UNKNOWN;
    std::string reason;  // UNKNOWN: why
};

// One folder being walked. Its entries are read from the system as the walk
// takes them, so that what the walk holds follows the depth of the tree, not
// the size of its largest folder; only when the process runs short of
// descriptors are a folder's remaining entries read ahead (readAhead()), so
// that its listing can be closed.
struct EntryWalk::Folder {
    QByteArray systemPath;  // as walked (POSIX: the bytes)
    QString path;           // as the queries' walk spells it
    bool hidden = false;    // the folder is hidden, or lies in a hidden folder
    bool decodable = true;  // every byte of its path decodes
    int depth = 0;          // of its entries
    bool opened = false;    // open() was called
    bool notOpened = false;
    bool ended = false;   // every entry the system lists has been taken
    std::string failure;  // why the folder could not be opened, or its reading stopped
    bool failureTold = false;
    std::deque<ListedEntry> readAheadEntries;  // read ahead, not yet taken
    struct Listing;                            // the system's listing of the folder, while open
    std::unique_ptr<Listing> listing;

    Folder();
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    ~Folder();

    // Opens the folder's listing. Returns false, with nothing changed, when
    // the process has no descriptor left for it; otherwise true, with
    // `notOpened` and `failure` saying whether it could be opened.
    bool open();
    // Stores the next entry in `entry` and returns true; returns false at the
    // end of the listing (with `failure` set when it stopped part-way).
    bool take(ListedEntry& entry);
    // Reads the rest of the listing into memory and closes it. Returns true
    // when a listing was open.
    bool readAhead();

private:
    bool readListed(ListedEntry& entry);
    void close();
};

namespace entry_walk {

// Returns the system's words for the POSIX error `error`. Throws
// std::bad_alloc.
std::string systemReason(int error);

// The real path of the folder an entry leads to, as QDirIterator knows a
// folder entered by a link, in `canonical`; returns false with the system's
// reason in `failure` when it cannot be found. Throws std::bad_alloc.
bool findRealPath(const QFileInfo& info, const QByteArray& systemPath, QString& canonical, std::string& failure);

// Returns the path of the walked folder as the walk spells it, for the
// folder given as `folder`, or by its bytes `systemFolder`. Throws
// std::bad_alloc.
QString walkedFolderPath(const QString& folder);
QString walkedFolderPath(const QByteArray& systemFolder);

// Returns true when every byte of the walked folder's path `systemPath`
// decodes. Throws std::bad_alloc.
bool isDecodableFolder(const QByteArray& systemPath);

// Returns the path of the entry `listed` of the folder spelled
// `folderPath`, whose bytes are `systemPath`, as the queries' walk spells
// it. Throws std::bad_alloc.
QString entryPathOf(const QString& folderPath, const ListedEntry& listed, const QByteArray& systemPath);

}  // namespace entry_walk
}  // namespace oskaval
