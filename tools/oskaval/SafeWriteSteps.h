// SafeWriteSteps.h - the steps of a document's write that each system makes
// in its own way, for SafeWrite.cpp to put in order.
//
// SafeWrite.cpp holds the order of a write and every decision in it: what
// is refused, what is undone, how each failure is worded, when the disk is
// flushed. The steps here are the system's calls and nothing more: they
// name files in the held document's folder (POSIX: relative to the folder
// held open; Windows: below its resolved path), and their halves are
// SafeWritePosix.cpp and SafeWriteWindows.cpp, beside each one's
// GivenFolder.
//
// Ownership: no step keeps anything; a new file that a failed step made is
// removed by that step. Threads: as SafeWrite.h.
#pragma once

#include "SafeWrite.h"

#include <QByteArray>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace oskaval::tool::write_steps {

// What the system said to one step.
struct Step {
    enum Status {
        DONE,
        NAME_TAKEN,  // a rename that never replaces met a file under the new name
        REFUSED      // `reason`: the system's words
    };
    Status status = DONE;
    std::string reason;

    bool isDone() const { return status == DONE; }
};

// Returns true when `a` and `b` name the same file of one folder (on
// Windows whatever their case).
bool sameName(const QByteArray& a, const QByteArray& b);

// Returns true when the document `held` is still the file it was when it
// was read (its stamp is unchanged), false when it changed or is gone.
bool isUnchanged(const HeldDocument& held);

// Returns true when a file, a link or a folder holds `name` in the
// document's folder.
bool isNameTaken(const HeldDocument& held, const QByteArray& name);

// Returns true when new files are written without a flush and put on the
// disk together by flushNewFiles() (POSIX), false when each is flushed as
// it is written (Windows).
bool flushesTogether();

// Makes a new file beside the document, named so that no walk takes it for
// one and with the document's access rights, writes `bytes` to it, flushes
// it to the disk when `flush` is set, and closes it. Returns DONE with its
// name in `newFile`; REFUSED with `newFile` empty when no file can be
// made, or set (the file already removed again) when it cannot be written
// or flushed.
Step writeNewFile(const HeldDocument& held, const QByteArray& bytes, bool flush, QByteArray& newFile);

// A new file of a batch, written, its document's folder.
struct NewFileOf {
    const HeldDocument* held;
    QByteArray name;
};

// Puts on the disk the new files `files` (of `bytes` in all), written
// without a flush: their data, and what their file systems need to find it
// (Linux: the whole file system at once where little else waits to be
// written to it; otherwise each file by itself). Returns DONE, or REFUSED:
// then none of them is known to be there.
Step flushNewFiles(const std::vector<NewFileOf>& files, std::size_t bytes);

// Puts the new file `newFile` in the document's place: over the document,
// or, with `to`, under that name, which it never replaces (NAME_TAKEN). The
// document's attributes go with it where the system keeps them apart from
// a file's rights. Returns DONE, NAME_TAKEN or REFUSED; the new file stays
// where it was unless DONE.
Step placeNewFile(const HeldDocument& held, const QByteArray& newFile, const std::optional<QByteArray>& to);

// Renames the document to `to`, never replacing a file there (NAME_TAKEN).
// Returns DONE, NAME_TAKEN or REFUSED.
Step renameDocument(const HeldDocument& held, const QByteArray& to);

// Removes the file `name` of the document's folder. Returns DONE or
// REFUSED.
Step removeName(const HeldDocument& held, const QByteArray& name);

// Puts the document's folder on the disk as the renames left it. Returns
// DONE (also where a rename itself waits for the disk), or REFUSED.
Step flushFolder(const HeldDocument& held);

}  // namespace oskaval::tool::write_steps
