// CatalogueMemo.h - the verdicts on a catalogue's documents, kept between
// the judgements of the buffers that lie in it (BufferJudging.h).
//
// A document is read and judged again only when its file's size or time
// of last change differs from what they were (a change that keeps both,
// within the same millisecond, goes unseen until the next). Only the
// documents that the last walk of each folder met are kept, and the few
// folders judged last. A memo is a value; the server's worker owns one.
//
// Threads: one thread at a time (the judging worker's).
#pragma once

#include "catalogue/Verdict.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <map>
#include <utility>
#include <vector>

namespace oskaval::tool::lsp {

class CatalogueMemo {
public:
    struct Kept {
        qint64 size = -1;
        qint64 modified = 0;  // milliseconds since the epoch
        DocumentVerdict verdict;
    };
    // The documents kept for the update folder `folder`, by path. At most
    // a few folders are kept; the least recent goes first.
    std::map<QByteArray, Kept>& of(const QString& folder);

private:
    std::vector<std::pair<QString, std::map<QByteArray, Kept>>> m_folders;  // the most recent last
};

}  // namespace oskaval::tool::lsp
