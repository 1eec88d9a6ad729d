// XmlTree.h - the parsed copy of one XML document that the XML tool reads.
//
// Elements lie in one array in the order of their start tags, the root first;
// each names its first child and its next sibling by index. Names, texts and
// attribute values lie in one character pool, addressed by offset and length.
// A tree owns all it refers to; nothing points into the document text.
// Threads: a built tree is immutable, and its const members may be called
// from any number of threads at once.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace suite_xml {

// A run of characters in the pool.
struct Span {
    std::uint32_t offset = 0;
    std::uint32_t length = 0;
};

struct Element {
    static constexpr std::uint32_t kNone = 0;  // the root is never a child or sibling

    Span name;
    Span text;  // own character data, in document order
    std::uint32_t firstChild = kNone;
    std::uint32_t nextSibling = kNone;
    std::uint32_t firstAttribute = 0;  // index into XmlTree::attributes
    std::uint32_t attributeCount = 0;
};

struct Attribute {
    Span name;
    Span value;
};

struct XmlTree {
    std::vector<Element> elements;      // [0] is the root
    std::vector<Attribute> attributes;  // grouped by element, in tag order
    std::string pool;
    int valueCount = 0;  // elements below the root without child elements

    std::string_view view(Span span) const { return {pool.data() + span.offset, span.length}; }

    // Returns the element that `path` names, or nullptr when there is none.
    // The path is relative to the root ("" is the root); its components are
    // element names joined by one backslash, and the first child of a name
    // is followed. A last component "__nonevalue" stands for the element
    // named before it; `textMarker` then becomes true (else false).
    const Element* find(std::string_view path, bool& textMarker) const;
};

}  // namespace suite_xml
