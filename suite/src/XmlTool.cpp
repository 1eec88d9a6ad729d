/*
 * Answers questions about a document from the tree it owns, copying names, texts and attributes
 * out of the character pool, so results stay usable after the tool is gone. Paths are resolved by
 * XmlTree::find, where null means no such element.
 */
#include "XmlTool.h"

#include <utility>

namespace suite_xml {

XmlTool::XmlTool(XmlTree tree) : m_tree(std::move(tree)) {}

XmlTool::~XmlTool() = default;

// A tree without elements makes at() throw std::out_of_range.
std::string XmlTool::getRootElementName() { return std::string(m_tree.view(m_tree.elements.at(0).name)); }

std::pair<bool, std::string> XmlTool::getElementValue(const std::string& path)
{
    bool textMarker = false;
    const Element* element = m_tree.find(path, textMarker);
    // Without the marker only an element without child elements holds a value.
    if (element == nullptr || (!textMarker && element->firstChild != Element::kNone))
        return {false, std::string()};
    return {true, std::string(m_tree.view(element->text))};
}

bool XmlTool::getElementAttributes(const std::string& path, std::map<std::string, std::string>& attributes)
{
    bool textMarker = false;
    const Element* element = m_tree.find(path, textMarker);
    if (element == nullptr)
        return false;
    // Filled aside and swapped in last: an absent element or a failed allocation leaves the
    // caller's map untouched, while an element without attributes empties it.
    std::map<std::string, std::string> found;
    const std::uint32_t end = element->firstAttribute + element->attributeCount;
    for (std::uint32_t i = element->firstAttribute; i < end; ++i) {
        const Attribute& attribute = m_tree.attributes[i];
        found.emplace(m_tree.view(attribute.name), m_tree.view(attribute.value));
    }
    attributes.swap(found);
    return true;
}

bool XmlTool::containsElement(const std::string& path)
{
    bool textMarker = false;
    return m_tree.find(path, textMarker) != nullptr;
}

int XmlTool::getValueCount() { return m_tree.valueCount; }

}  // namespace suite_xml
