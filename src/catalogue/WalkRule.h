// WalkRule.h - which entries below an update folder are documents: the one
// home of the walk's admission rule.
//
// The walk takes every regular file (a link counts as what it leads to) at
// any depth whose name matches "*.xml", ignoring case, and that is not
// hidden (QFileInfo::isHidden(): a name that begins with a dot on POSIX
// systems, the hidden attribute on Windows); it enters every folder that is
// not hidden, links to folders included, and each real folder once, so a
// link loop ends. A name that the system's file-name encoding cannot decode
// is not seen: QtCore can name neither it nor anything below it.
//
// Two walks apply it. The queries' walk (DocumentWalk.h) hands filters(),
// iteratorFlags() and the pattern to QDirIterator, which applies them as it
// meets each entry, and asks isDocument() of what they let through. The
// reporting walk (EntryWalk.h) meets every entry itself and asks admit(),
// which says the same in one function for one entry, with the reason for
// each entry it passes over; a test holds what the two take equal on a
// hostile folder.
//
// Not installed. Threads: a WalkRule belongs to the thread that uses it;
// the static members may run on any thread.
#pragma once

#include "Faults.h"
#include "UpdateFolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>
#include <QString>

#include <optional>

namespace oskaval {

// What becomes of one entry below an update folder: the walk's decision
// (a document, a folder it enters, or an entry it passes over and why), and
// for a document the catalogue's judgement of it (CatalogueWalk.h).
enum class Fate : unsigned char {
    Document,  // a document: the queries' walk lists it (not judged yet)
    Taken,     // a document the catalogue takes
    Refused,   // a document the catalogue refuses
    Entered,   // a folder the walk enters; its entries follow
    // Passed over, for the reason each names:
    NamePattern,        // a file whose name does not match the pattern
    Hidden,             // a hidden file or folder
    BelowHiddenFolder,  // an entry in a hidden folder, which the walk does not enter
    NotRegularFile,     // a FIFO, socket, device, a link that leads nowhere or to one of these
    WalkedAlready,      // a folder the walk has entered already (a link loop, two links to one folder)
    UndecodableName,    // a name that the file-name encoding cannot decode
    NotExamined,        // an entry whose type the system would not tell (the walk failed here)
    NotRead             // a folder that cannot be read, or whose reading stopped part-way (the walk failed here)
};

// True for a fate of an entry the walk passes over.
constexpr bool isPassedOver(Fate fate) { return fate >= Fate::NamePattern; }
// True where the walk failed: what lay beyond is not known.
constexpr bool isWalkFailure(Fate fate) { return fate == Fate::NotExamined || fate == Fate::NotRead; }

// Returns the fate's name, e.g. "name-pattern". Throws nothing.
const char* fateName(Fate fate);

// Returns the row of the fault table whose warning or failure an entry the
// walk passed over with `fate` may draw (none for the fates that draw
// nothing; whether a name looks like a document decides the rest,
// DocumentWarnings.h). Throws nothing.
std::optional<FaultCode> passedOverFault(Fate fate);

// What the walk knows of one entry when it decides.
struct EntryFacts {
    enum Type {
        REGULAR_FILE,  // a regular file, or a link to one
        FOLDER,        // a folder, or a link to one
        OTHER,         // anything else, or a link that leads nowhere
        UNKNOWN        // the system would not tell
    };
    QString name;           // the entry's name, decoded
    bool decodable = true;  // the name's bytes decode in the file-name encoding
    Type type = UNKNOWN;
    bool hidden = false;  // the entry itself is hidden
    bool belowHiddenFolder = false;
};

class WalkRule {
public:
    // The rule for names matching `pattern`. Throws std::bad_alloc.
    explicit WalkRule(const QString& pattern = QString::fromLatin1(kDocumentPattern));

    // The entries the queries' walk lists and the folders it enters, as
    // QDir filters, and how QDirIterator walks: every depth, links followed.
    static QDir::Filters filters();
    static QDirIterator::IteratorFlags iteratorFlags();
    // Returns true for an entry that the filters let through and that is a
    // document: a regular file. Throws nothing that QFileInfo does not.
    static bool isDocument(const QFileInfo& entry);

    // Returns the decision on one entry, for a walk that meets every entry:
    // Entered for a folder to walk into (the caller sees to "each real
    // folder once"), Document for a document, otherwise the fate of an
    // entry passed over, which says why. Throws nothing.
    Fate admit(const EntryFacts& entry) const;

    // Returns true when the name matches the pattern, ignoring case.
    bool matchesName(const QString& name) const;

    // Returns true when the walk takes `entry`, met in a folder that it
    // enters. Throws std::bad_alloc.
    bool takes(const QFileInfo& entry) const;

    // Returns true when the walk would take the file at `path` if the file
    // lay where it lies below an update folder: the file itself, and the
    // folders between it and the nearest folder above it named "updateinfo"
    // (none when no such folder is above it), none of them hidden; a file
    // that does not exist yet by its name alone. For the tool's word on a
    // file given to it by name. Throws std::bad_alloc.
    bool takesWhereItLies(const QString& path) const;

private:
    QRegularExpression m_name;
};

// Returns the update folder that the file `path` lies below, where an
// update folder would take it: the nearest folder above it named
// "updateinfo" (its path, absolute and cleaned, as text: folders that do not
// exist yet count by their names); nothing when there is none. Throws
// std::bad_alloc.
std::optional<QString> updateFolderAbove(const QString& path);

}  // namespace oskaval
