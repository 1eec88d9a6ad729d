/*
 * Walks down from the root one path component at a time, scanning the sibling chain at each level,
 * and never goes back to try a later sibling of the same name.
 */
#include "XmlTree.h"

namespace suite_xml {

namespace {
constexpr std::string_view kTextMarker = "__nonevalue";
constexpr char kSeparator = '\\';
}  // namespace

const Element* XmlTree::find(std::string_view path, bool& textMarker) const
{
    textMarker = false;
    if (elements.empty())
        return nullptr;
    const Element* current = &elements[0];
    if (path.empty())
        return current;

    std::string_view::size_type start = 0;
    for (;;) {
        const std::string_view::size_type end = path.find(kSeparator, start);
        const bool last = end == std::string_view::npos;
        // "a\b" gives "a", then "b"; "a\" ends in an empty component, which no parsed element name
        // equals.
        const std::string_view component = path.substr(start, last ? std::string_view::npos : end - start);
        // Tested before the children are scanned, so the marker alone yields the root.
        if (last && component == kTextMarker) {
            textMarker = true;
            return current;
        }
        std::uint32_t child = current->firstChild;
        while (child != Element::kNone && view(elements[child].name) != component)
            child = elements[child].nextSibling;
        if (child == Element::kNone)
            return nullptr;
        current = &elements[child];
        if (last)
            return current;
        start = end + 1;
    }
}

}  // namespace suite_xml
