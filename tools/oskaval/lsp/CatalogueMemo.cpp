// The kept verdicts of the few catalogues judged last.
#include "CatalogueMemo.h"

#include <algorithm>

namespace oskaval::tool::lsp {

std::map<QByteArray, CatalogueMemo::Kept>& CatalogueMemo::of(const QString& folder)
{
    constexpr std::size_t kFolders = 4;
    auto found = std::find_if(m_folders.begin(), m_folders.end(), [&](const auto& one) { return one.first == folder; });
    if (found == m_folders.end()) {
        // The front is the folder asked for longest ago, as both branches below leave the wanted
        // one last.
        if (m_folders.size() == kFolders)
            m_folders.erase(m_folders.begin());
        m_folders.emplace_back(folder, std::map<QByteArray, Kept>());
    } else if (found + 1 != m_folders.end()) {
        // With A, B, C, D kept, asking for B gives A, C, D, B.
        std::rotate(found, found + 1, m_folders.end());
    }
    // The next call may move or erase this element, so the reference serves only until then.
    return m_folders.back().second;
}

}  // namespace oskaval::tool::lsp
