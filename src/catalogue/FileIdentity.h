// FileIdentity.h - whether two names name one file: the one home of that
// rule, for check's FILEs that lie in the catalogue they join (a text given
// on standard input as such a FILE included) and for an editor's buffer of
// a file of its catalogue. The catalogue's own copy of such a file is left
// out, so that a document is never told that it binds its own identifier.
//
// A file is known by its real path: links resolved, "." and ".." gone, on
// POSIX systems by its bytes, so that a name that does not decode is still
// that file's and no other's. A file that does not exist (yet: an editor's
// new buffer, a FILE mistyped) is known by the real path of its folder and
// its own name, or, where the folder does not exist either, by its absolute
// path, cleaned. So a link to a file, a folder reached through a link and
// a path with "." or ".." in it all name the file they lead to; a hard link
// has a real path of its own and is another file, as is a file of the same
// name in another folder.
//
// Among the entries of a walk the rule costs no more than a look at each
// entry (is it a link?) and the real path of each folder the walk lists:
// in a folder whose real path is known, an entry that is not a link has
// that path and its own name for its real path.
//
// Ownership: FileIdentities is a value. Threads: fileIdentity() any
// thread; a FileIdentities belongs to one thread at a time.
#pragma once

#include "EntryWalk.h"

#include <QString>

#include <set>

namespace oskaval {

// Returns the identity of the file `file`, as the tool names it
// (FileNames.h): its real path, or for a file that does not exist the real
// path of its folder and its name, or its absolute path, cleaned. Throws
// std::bad_alloc.
QString fileIdentity(const QString& file);

class FileIdentities {
public:
    // Adds the file `file`, as the tool names it. Returns true when it is
    // none of the files added before, false when one of them is the same
    // file (it is then not added again). Throws std::bad_alloc.
    bool add(const QString& file);

    // Returns true when `file` is one of the files added, false otherwise.
    // Throws std::bad_alloc.
    bool contains(const QString& file) const;

    // Returns true when the file of `entry`, met by a walk (EntryWalk.h),
    // is one of the files added, false otherwise. The real path of the
    // entry's folder is kept from one call to the next, so a walk's entries
    // are best asked in the walk's order. Throws std::bad_alloc.
    bool contains(const WalkEntry& entry);

    bool empty() const { return m_identities.empty(); }

private:
    std::set<QString> m_identities;
    QString m_folder;      // the folder of the entry asked last, as the walk named it
    QString m_realFolder;  // its real path; empty when it cannot be resolved
};

}  // namespace oskaval
