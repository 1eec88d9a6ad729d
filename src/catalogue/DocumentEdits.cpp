#include "DocumentEdits.h"

#include <algorithm>

namespace oskaval {

std::vector<Edit> orderedEdits(std::vector<Edit> edits)
{
    std::stable_sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) { return a.offset < b.offset; });
    std::vector<Edit> kept;
    kept.reserve(edits.size());
    for (Edit& edit : edits) {
        // Two insertions at one place both stay, in their order; an edit
        // that begins inside the range of the one before waits.
        if (!kept.empty() && edit.offset < kept.back().offset + kept.back().length)
            continue;
        kept.push_back(std::move(edit));
    }
    return kept;
}

QByteArray appliedEdits(const QByteArray& bytes, const std::vector<Edit>& edits)
{
    std::size_t size = static_cast<std::size_t>(bytes.size());
    for (const Edit& edit : edits)
        size = size - edit.length + edit.replacement.size();
    QByteArray result;
    result.reserve(static_cast<int>(size));
    std::size_t at = 0;
    for (const Edit& edit : edits) {
        result.append(bytes.constData() + at, static_cast<int>(edit.offset - at));
        result.append(edit.replacement.data(), static_cast<int>(edit.replacement.size()));
        at = edit.offset + edit.length;
    }
    result.append(bytes.constData() + at, static_cast<int>(static_cast<std::size_t>(bytes.size()) - at));
    return result;
}

}  // namespace oskaval
