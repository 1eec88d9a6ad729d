// SafeWrite.h - reading a document to repair it, and putting the repaired
// document in its place without ever leaving it half-written, on the disk
// as in the folder.
//
// fix reads each document once, through GivenFolder::hold() (or
// holdDocument() for one), which opens it
// inside the folder the user gave (the update folder, a DIR, or the folder a
// FILE is named in) and notes what the file was when it was read. Its repair
// then goes in with replaceDocuments() (replaceDocument() for one): a new
// file in the same folder, which is renamed over the old one, or renamed to
// a new name. So a reader of the folder (the catalogue's own queries
// included) sees the old document or the new one, never a part of either,
// and a failed write leaves the old one as it was. A write is reported
// WRITTEN only once it is on the disk: every new file of a batch is
// flushed before any of them is renamed (on Linux by one flush of the
// file system where little else waits to be written to it, otherwise each
// by itself, all their write-backs started first), and each folder
// touched is flushed once after its renames. So a crash of the system, or a power loss, also
// leaves the old document or the new one, never an empty or torn file.
//
// What it refuses to do, each with the reason in words:
//  - write through a link that leads outside the folder given: a document
//    whose real path lies elsewhere is not held at all;
//  - replace a file that changed since it was read (its size, times or
//    identity differ): someone else is writing it;
//  - rename onto a name that another file holds: a rename never replaces
//    an existing file.
// The new file gets the old one's access rights. The new file's name begins
// with a dot and does not end in ".xml", so no walk takes it for a document
// while it is being written.
//
// The order of a write and its decisions live in SafeWrite.cpp; the
// system's steps (SafeWriteSteps.h) in SafeWritePosix.cpp (folders opened
// one step at a time without following links, renameat2 with
// RENAME_NOREPLACE, or a hard link where the system has none,
// syncfs(), or sync_file_range() and fdatasync(), fsync() of a folder) and
// SafeWriteWindows.cpp
// (FlushFileBuffers, MoveFileExW with MOVEFILE_WRITE_THROUGH).
//
// Ownership: a HeldDocument is the caller's value; it holds no open file,
// but may share the open folder it lies in with the GivenFolder that held it
// (closed with the last of them). Threads: any thread; a GivenFolder belongs
// to one thread, and documents held by different ones may be written at
// once.
#pragma once

#include <QByteArray>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace oskaval::tool {

// What a file was when it was read: enough to tell that it has changed.
struct FileStamp {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedNs = 0;
    std::int64_t changedNs = 0;
    unsigned int mode = 0;  // access rights, as the new file gets them

    bool operator==(const FileStamp& other) const;
    bool operator!=(const FileStamp& other) const { return !(*this == other); }
};

// A folder held open for the writes of the documents in it (POSIX).
struct FolderHandle;

struct HeldDocument {
    enum Status {
        HELD,     // `bytes` holds the whole file as it lies on disk
        OUTSIDE,  // the document's real path lies outside the folder given
        NOT_HELD  // it could not be opened or read whole (`reason`)
    };
    Status status = NOT_HELD;
    std::string reason;                          // otherwise: why, in words for a person
    QByteArray bytes;                            // HELD: the file's bytes, carriage returns and all
    FileStamp stamp;                             // HELD: the file when it was read
    QByteArray realRoot;                         // HELD: the folder given, links resolved
    QByteArray realFolder;                       // HELD: the folder the file really lies in, at or below realRoot
    QByteArray name;                             // HELD: its name there
    std::shared_ptr<const FolderHandle> handle;  // HELD: that folder, open, where the system has one
};

// Reads the document `systemPath` (bytes in the file-name encoding), which
// must lie, links resolved, below the folder `systemFolder`. Returns HELD
// with its bytes, OUTSIDE, or NOT_HELD with the reason (also for what is not
// a regular file, and for a file larger than a document may be). Throws
// std::bad_alloc.
HeldDocument holdDocument(const QByteArray& systemPath, const QByteArray& systemFolder);

// The folder a run was given, resolved once: holds the documents below it as
// holdDocument() does, opening each folder on the way once for all the
// documents in it. A path that names no link on its way below the folder
// is held without resolving it; one that does is resolved and held to the
// folder as holdDocument() holds it.
class GivenFolder {
public:
    // Takes the folder `systemFolder` (bytes); nothing is opened yet. Throws
    // std::bad_alloc.
    explicit GivenFolder(const QByteArray& systemFolder);
    ~GivenFolder();
    GivenFolder(const GivenFolder&) = delete;
    GivenFolder& operator=(const GivenFolder&) = delete;

    // Returns holdDocument(systemPath, the folder). Throws std::bad_alloc.
    HeldDocument hold(const QByteArray& systemPath);

    struct State;  // the platform's (SafeWritePosix.cpp, SafeWriteWindows.cpp)

private:
    std::unique_ptr<State> m_state;
};

struct WriteOutcome {
    enum Status {
        WRITTEN,  // the new bytes (and name) are in place
        CHANGED,  // the file changed since it was read; nothing was written
        EXISTS,   // the new name is taken by another file; nothing was written
        FAILED    // the system refused a step (`reason`); the document is as it was
    };
    Status status = FAILED;
    std::string reason;  // otherwise: why, in words for a person

    bool isWritten() const { return status == WRITTEN; }
};

// One write: `bytes` in place of the document `held` (HELD), and, with
// `newName` (a bare file name), under that name in the same folder instead
// of its own.
struct Replacement {
    HeldDocument held;
    QByteArray bytes;
    std::optional<QByteArray> newName;
};

// Makes each write of `batch`, sharing the flushes to the disk among them.
// Returns one outcome for each, in order: WRITTEN once the new bytes and
// name are on the disk; CHANGED, EXISTS or FAILED with the document left
// whole, and no file of its own left behind (FAILED also when the document
// is in place but its folder cannot be flushed, which the reason says).
// Throws std::bad_alloc.
std::vector<WriteOutcome> replaceDocuments(const std::vector<Replacement>& batch);

// Returns replaceDocuments() of the one write. Throws std::bad_alloc.
WriteOutcome replaceDocument(const HeldDocument& held, const QByteArray& bytes,
                             const std::optional<QByteArray>& newName);

}  // namespace oskaval::tool
