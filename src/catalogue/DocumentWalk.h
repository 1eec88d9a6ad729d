// DocumentWalk.h - the queries' walk: the documents below one folder,
// through QDirIterator.
//
// Yields, in QDirIterator's order, the path (folder joined with the path
// below it) of every file that WalkRule takes. A folder that is missing or
// cannot be read yields nothing, and so does a folder whose reading fails
// part-way, from there on: QDirIterator tells no error. Files that come or
// go during the walk may or may not be met. EntryWalk.h is the walk that
// says what this one passes over, and why.
//
// Not installed. Threads: a DocumentWalk belongs to the thread that made it;
// listDocumentFiles() may run on any number of threads at once.
#pragma once

#include "WalkRule.h"

#include <QDirIterator>
#include <QString>

#include <list>

namespace oskaval {

class DocumentWalk {
public:
    // Starts the walk below `folder` for names matching `pattern`; nothing
    // is read before the first next(). Throws std::bad_alloc.
    explicit DocumentWalk(const QString& folder, const QString& pattern = QString::fromLatin1(kDocumentPattern));
    DocumentWalk(const DocumentWalk&) = delete;
    DocumentWalk& operator=(const DocumentWalk&) = delete;

    // Stores the next file's path in `path` and returns true; returns false
    // at the end of the walk. Throws std::bad_alloc.
    bool next(QString& path);

private:
    QDirIterator m_iterator;
};

// Returns the paths that a DocumentWalk below `folder` yields, in its order.
// Throws std::bad_alloc.
std::list<QString> listDocumentFiles(const QString& folder,
                                     const QString& pattern = QString::fromLatin1(kDocumentPattern));

}  // namespace oskaval
