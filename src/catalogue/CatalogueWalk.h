// CatalogueWalk.h - the engine: every entry below a folder with its fate.
//
// The reporting walk (EntryWalk.h) with the catalogue's judgement of each
// document it meets (DocumentLoad.h): a document's fate (WalkRule.h) is
// Taken with its record or Refused with the load's fault, its description
// and offset; a folder it enters is Entered; any other entry keeps the
// walk's fate, which says why it is passed over (a folder it could not read
// and an entry it could not examine included, with the system's reason). The documents it judges are those the queries list,
// in their order, and each is judged by the function the queries call, so
// what it takes is what a listing returns. CatalogueLookup is the lookup of
// one identifier over the same walk, by the lookup rule (Identifier.h).
// The oskaval tool and any other consumer are thin layers over these.
//
// Nothing is logged. Not installed: the tool and the tests link the archive
// oskaval_loading. Threads: an object belongs to the thread that made it;
// several may run at once.
#pragma once

#include "DocumentLoad.h"
#include "EntryWalk.h"
#include "Identifier.h"

#include <ServiceOfferingEntity.h>
#include <UUId.h>

#include <QByteArray>
#include <QString>

namespace oskaval {

struct EntryFate {
    WalkEntry entry;    // entry.fate is the entry's fate
    DocumentLoad load;  // Taken, Refused: the load, and its fault
    // Taken, Refused: the file's bytes as the walk read them (carriage
    // returns and all), from which its verdict is made (Verdict.h): a
    // document is read once.
    std::string bytes;

    Fate fate() const { return entry.fate; }
};

// Returns the fate of `entry`, met by an EntryWalk: a document is read
// once, unchanged, and loaded from those bytes into `record` (which a
// refused document may leave as far as the binding got), as the queries'
// loading would load the file. Throws what loadDocument() throws.
EntryFate judgeEntry(WalkEntry entry, ServiceOfferingEntity& record);

// For judgeEntry(): returns the document file that the walk met as `entry`,
// read in `mode` by the name that names it exactly on this system
// (CatalogueWalkPosix.cpp, CatalogueWalkWindows.cpp), as readDocumentFile()
// returns it.
DocumentFile readWalkedDocument(const WalkEntry& entry, DocumentReadMode mode);

class CatalogueWalk {
public:
    // Starts the walk below `folder` (as the queries' walk is given it), or
    // below the folder named by the bytes `systemFolder`, reading hidden
    // folders to say what they hold or leaving them unread (`hidden`);
    // nothing is read before the first next(). Throws std::bad_alloc.
    explicit CatalogueWalk(const QString& folder, HiddenFolders hidden = HiddenFolders::REPORT);
    explicit CatalogueWalk(const QByteArray& systemFolder, HiddenFolders hidden = HiddenFolders::REPORT);

    // Stores the next entry's fate in `fate` and returns true, a document
    // loaded into `record` (made afresh for each document); returns false at
    // the end of the walk. Throws what EntryWalk::next() and loadDocument()
    // throw.
    bool next(EntryFate& fate, ServiceOfferingEntity& record);

private:
    EntryWalk m_walk;
};

class CatalogueLookup {
public:
    // Starts the lookup of `id` below `folder`, whose hidden folders it
    // leaves unread (no candidate lies there). Throws std::bad_alloc.
    CatalogueLookup(const QString& folder, const UUId& id);

    // Stores in `fate` the next candidate, judged (its record in `record`),
    // or the next failure of the walk, and returns true; returns false
    // after the first candidate that is taken (the winner) or at the end of
    // the walk. Throws what CatalogueWalk::next() throws.
    bool next(EntryFate& fate, ServiceOfferingEntity& record);

private:
    EntryWalk m_walk;
    LookupRule m_rule;
    LookupWinner m_winner;
};

}  // namespace oskaval
