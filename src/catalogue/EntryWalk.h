// EntryWalk.h - the reporting walk: every entry below one folder, with what
// the walk makes of it.
//
// Where the queries' walk (DocumentWalk.h) yields only the documents and
// QDirIterator tells no error, this walk meets every entry below the folder
// and yields each one: a document, a folder it enters, or an entry it
// passes over with the reason (WalkRule.h), a folder that cannot be read
// and a reading that stops part-way included, with the system's reason. It
// decides by WalkRule::admit(), so the documents it yields are those that
// the queries' walk lists, in the same order (folders are walked depth
// first, a folder's entries in the order the system lists them, each
// subfolder where it is met); a test holds the two equal. Unlike the
// queries' walk it may also walk into hidden folders, to say what lies there
// (BelowHiddenFolder: what check reports; a listing or a lookup, which
// takes nothing from them, leaves them unread), and it names entries by their
// bytes too, so that a name QtCore cannot hold is reported rather than lost.
// A folder it enters by a link is known by its real path; where the system
// cannot tell that path, the link is an entry it cannot examine, never a
// folder walked twice.
//
// On POSIX systems it reads each folder once with opendir()/readdir(), an
// entry at a time as the walk takes it, so that it holds no more than the
// open folders' listings whatever a folder's size, and takes an entry's type
// from the listing; only a link, or an entry whose
// type the listing does not give, is looked at with fstatat() relative to
// its folder. On Windows it lists each folder with QDirIterator, which
// reports no error.
//
// Not installed. Threads: an EntryWalk belongs to the thread that made it;
// several walks may run at once.
#pragma once

#include "WalkRule.h"

#include <QByteArray>
#include <QSet>
#include <QString>

#include <memory>
#include <string>
#include <vector>

namespace oskaval {

struct WalkEntry {
    // Document (the queries' walk lists `path`), Entered (a folder the walk
    // enters; its entries follow), or the fate of an entry passed over,
    // which says why; `reason` for NotExamined and NotRead.
    Fate fate = Fate::Document;
    QString path;               // as the queries' walk spells it; lossy for an undecodable name
    QByteArray systemPath;      // the path's bytes in the file-name encoding, exact
    bool pathDecodable = true;  // `path` names the entry exactly: every byte of `systemPath` decodes
    bool isFolder = false;      // the entry is a folder (or, for NotRead, the folder that was not read)
    int depth = 0;              // 0: the walked folder itself (only NotRead), 1: its entries, ...
    std::string reason;         // NotExamined, NotRead: the system's reason, in words

    // True when the walk failed here: an entry it could not examine, or a
    // folder it could not read whole. What lay beyond is not known.
    bool isWalkFailure() const { return oskaval::isWalkFailure(fate); }
};

// Whether a walk reads hidden folders to say what they hold.
enum class HiddenFolders { REPORT, LEAVE_UNREAD };

class EntryWalk {
public:
    // Starts the walk below `folder` (as the queries' walk is given it), or
    // below the folder named by the bytes `systemFolder`, for documents
    // matching `pattern`; nothing is read before the first next(). Throws
    // std::bad_alloc.
    explicit EntryWalk(const QString& folder, const QString& pattern = QString::fromLatin1(kDocumentPattern),
                       HiddenFolders hidden = HiddenFolders::REPORT);
    explicit EntryWalk(const QByteArray& systemFolder, const QString& pattern = QString::fromLatin1(kDocumentPattern),
                       HiddenFolders hidden = HiddenFolders::REPORT);
    ~EntryWalk();
    EntryWalk(const EntryWalk&) = delete;
    EntryWalk& operator=(const EntryWalk&) = delete;

    // Stores the next entry in `entry` and returns true; returns false at
    // the end of the walk. A folder that cannot be opened, the walked one
    // included, is one entry (NotRead); a reading that fails part-way is
    // one more after the entries read until then. Throws std::bad_alloc.
    bool next(WalkEntry& entry);

    struct Folder;  // one folder being walked (EntryWalkFolder.h)

private:
    void start(const QByteArray& systemPath, const QString& path);
    void enter(const QByteArray& systemPath, const QString& path, bool hidden, int depth);
    void open(Folder& folder);

    WalkRule m_rule;
    HiddenFolders m_hidden;
    std::vector<std::unique_ptr<Folder>> m_folders;
    // The folders entered, as QDirIterator remembers them: by their real
    // (canonical) paths.
    QSet<QString> m_entered;
    // The folders entered only to say what a hidden folder holds.
    QSet<QString> m_enteredToReport;
};

// Returns every entry of an EntryWalk below `folder`, in its order. Throws
// std::bad_alloc.
std::vector<WalkEntry> walkEntries(const QString& folder);
std::vector<WalkEntry> walkEntries(const QByteArray& systemFolder);

}  // namespace oskaval
