// KeptPaths.h - the paths of the documents of one walk, kept until it ends.
//
// A check keeps every document's path until its walk ends, as a warning may
// name any of them (BoundIdentifiers). A walk meets the documents of a
// folder together: each folder's part of the path is kept once, and each
// document's name after it in one buffer for all, rather than in a string
// of its own that the heap would scatter among the walk's short-lived ones.
// A path is kept as bytes: on POSIX systems the bytes the walk named the
// file by (the path is QFile::decodeName() of them, as the walk made it),
// on Windows its UTF-8 (KeptPathsPosix.cpp, KeptPathsWindows.cpp).
//
// Threads: one thread per object.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <string>
#include <vector>

namespace oskaval::tool {

class KeptPaths {
public:
    // Adds the path whose bytes are `bytes` (see above) after those added so
    // far. Throws std::bad_alloc.
    void add(const char* bytes, std::size_t size);
    void add(const QByteArray& bytes) { add(bytes.constData(), static_cast<std::size_t>(bytes.size())); }
    // Adds `path`, as a user or the walk named it. Throws std::bad_alloc.
    void add(const QString& path);

    std::size_t size() const { return m_ends.size(); }

    // Returns the path at `index` (below size()), exactly as added, as
    // QtCore names it, and in the file-name encoding. Throws std::bad_alloc.
    QString path(std::size_t index) const;
    QByteArray systemPath(std::size_t index) const;

private:
    QByteArray bytesOf(std::size_t index) const;
    // Returns where the name after the last "/" of the `size` bytes at
    // `bytes` begins: 0 when they hold none. Throws nothing.
    static std::size_t afterLastSlash(const char* bytes, std::size_t size) noexcept;

    std::string m_folders;  // every folder's part, each ending in its separator
    std::vector<std::size_t> m_folderEnds;
    std::string m_names;                  // every name after its folder's part
    std::vector<std::size_t> m_ends;      // where each name ends in m_names
    std::vector<std::size_t> m_folderOf;  // each name's folder, in m_folderEnds
};

}  // namespace oskaval::tool
