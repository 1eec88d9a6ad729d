/*
 * Packs paths into two byte buffers, one of folder parts and one of names, with end offsets in
 * place of separate strings. add() splits a path and appends to both; bytesOf() joins the two
 * ranges again, each starting where its predecessor ends.
 */
#include "KeptPaths.h"

#include <cstring>

namespace oskaval::tool {

void KeptPaths::add(const char* bytes, std::size_t size)
{
    // Any split joins to the same bytes again; the last "/" is where a
    // walk's folders end.
    const std::size_t leaf = afterLastSlash(bytes, size);
    // Only the latest folder is compared: after "a/x", "b/y", a later "a/z" stores "a/" a second
    // time. A path without a slash gets an empty folder part.
    const std::size_t lastFolderFrom = m_folderEnds.size() < 2 ? 0 : m_folderEnds[m_folderEnds.size() - 2];
    const bool sameFolder = !m_folderEnds.empty() && m_folderEnds.back() - lastFolderFrom == leaf &&
                            std::memcmp(m_folders.data() + lastFolderFrom, bytes, leaf) == 0;
    if (!sameFolder) {
        m_folders.append(bytes, leaf);
        m_folderEnds.push_back(m_folders.size());
    }
    m_names.append(bytes + leaf, size - leaf);
    m_ends.push_back(m_names.size());
    m_folderOf.push_back(m_folderEnds.size() - 1);
}

QByteArray KeptPaths::bytesOf(std::size_t index) const
{
    // `index` must be below size(); nothing here checks it.
    const std::size_t folder = m_folderOf[index];
    const std::size_t folderFrom = folder == 0 ? 0 : m_folderEnds[folder - 1];
    const std::size_t nameFrom = index == 0 ? 0 : m_ends[index - 1];
    QByteArray bytes(m_folders.data() + folderFrom, static_cast<int>(m_folderEnds[folder] - folderFrom));
    bytes.append(m_names.data() + nameFrom, static_cast<int>(m_ends[index] - nameFrom));
    return bytes;
}

}  // namespace oskaval::tool
