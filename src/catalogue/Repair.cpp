// Applying a repair's edits, and mapping offsets across them.
#include "Repair.h"

#include <algorithm>

namespace oskaval {

std::optional<std::string> applyEdits(std::string_view bytes, std::vector<Edit> edits)
{
    std::stable_sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) { return a.offset < b.offset; });
    std::string out;
    out.reserve(bytes.size());
    std::size_t at = 0;
    for (const Edit& edit : edits) {
        if (edit.offset < at || edit.offset > bytes.size() || edit.length > bytes.size() - edit.offset)
            return std::nullopt;
        out.append(bytes.substr(at, edit.offset - at));
        out += edit.replacement;
        at = edit.offset + edit.length;
    }
    out.append(bytes.substr(at));
    return out;
}

std::size_t offsetAfterEdits(const std::vector<Edit>& edits, std::size_t offset) noexcept
{
    std::size_t shifted = offset;
    for (const Edit& edit : edits) {
        if (edit.offset >= offset && !(edit.length == 0 && edit.offset == offset))
            break;
        if (offset < edit.offset + edit.length)
            return shifted - (offset - edit.offset);
        shifted = shifted + edit.replacement.size() - edit.length;
    }
    return shifted;
}

std::size_t offsetBeforeEdits(const std::vector<Edit>& edits, std::size_t offset) noexcept
{
    // `delta` is how far the edited bytes have moved ahead of the originals
    // so far (possibly backwards, as unsigned arithmetic wraps and unwraps).
    std::size_t delta = 0;
    for (const Edit& edit : edits) {
        const std::size_t start = edit.offset + delta;  // the edit's start in the edited bytes
        if (offset < start)
            break;
        if (offset < start + edit.replacement.size())
            return edit.offset;
        delta += edit.replacement.size() - edit.length;
    }
    return offset - delta;
}

}  // namespace oskaval
