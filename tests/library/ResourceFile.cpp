/*
 * Parses a compiled Windows resource file held in memory, and the tree of version blocks inside a
 * version resource. readResourceFile() walks the entries one after another, while
 * readVersionBlock() descends recursively, each block confined to its parent's range. Both advance
 * an offset that is rounded up to four bytes between fields, and both throw std::runtime_error on
 * data that does not fit.
 */
#include "ResourceFile.h"

#include <QString>

#include <stdexcept>

namespace {

// Rounds up to a multiple of four: 5 becomes 8, and 8 stays 8.
std::size_t aligned4(std::size_t offset) { return (offset + 3) & ~std::size_t(3); }

unsigned littleEndian16(const std::string& bytes, std::size_t offset)
{
    // The other number readers go through this function, so this one test keeps them within the
    // bytes too.
    if (offset + 2 > bytes.size())
        throw std::runtime_error("resource data ends inside a number");
    // Plain char may be signed; without the casts a byte such as 0xFF would be extended to a
    // negative number and swamp the other half.
    return static_cast<unsigned char>(bytes[offset]) | static_cast<unsigned char>(bytes[offset + 1]) << 8;
}

// Reads a NUL-terminated UTF-16 text from `offset`, not past `end`; leaves
// `offset` after the NUL.
std::string utf16Text(const std::string& bytes, std::size_t& offset, std::size_t end)
{
    std::u16string text;
    for (; offset + 2 <= end; offset += 2) {
        const char16_t unit = static_cast<char16_t>(littleEndian16(bytes, offset));
        if (unit == 0) {
            offset += 2;
            return QString::fromUtf16(text.data(), static_cast<int>(text.size())).toStdString();
        }
        text.push_back(unit);
    }
    throw std::runtime_error("unterminated text in resource data");
}

// A type or name field: 0xFFFF then the number, or a text (read as 0).
unsigned ordinal(const std::string& bytes, std::size_t& offset, std::size_t end)
{
    if (littleEndian16(bytes, offset) == 0xFFFF) {
        const unsigned number = littleEndian16(bytes, offset + 2);
        offset += 4;
        return number;
    }
    // The text is read only to move `offset` past it.
    utf16Text(bytes, offset, end);
    return 0;
}

VersionBlock versionBlock(const std::string& bytes, std::size_t offset, std::size_t limit)
{
    const std::size_t length = littleEndian16(bytes, offset);
    const std::size_t valueLength = littleEndian16(bytes, offset + 2);
    const std::size_t end = offset + length;
    // Six bytes are the three numbers of the header. The minimum also guarantees that the loop
    // over the children moves forward, since it steps by this length.
    if (length < 6 || end > limit)
        throw std::runtime_error("a version block runs past its parent");
    VersionBlock block;
    block.isText = littleEndian16(bytes, offset + 4) == 1;
    std::size_t at = offset + 6;
    block.key = utf16Text(bytes, at, end);
    at = aligned4(at);
    if (block.isText) {
        // The length counts characters; writers differ on counting the NUL,
        // so the text is read up to its NUL within the block.
        std::size_t textEnd = at;
        if (valueLength > 0)
            block.value = utf16Text(bytes, textEnd, end);
        // Takes whichever end is further. For "ab" at 20 with a length of 2, the count gives 24
        // but the NUL ends at 26, so the children start at 28.
        at = aligned4(at + valueLength * 2 > textEnd ? at + valueLength * 2 : textEnd);
    } else {
        if (at + valueLength > end)
            throw std::runtime_error("a version value runs past its block");
        block.value = bytes.substr(at, valueLength);
        at = aligned4(at + valueLength);
    }
    while (at < end) {
        block.children.push_back(versionBlock(bytes, at, end));
        // A child's length excludes the padding after it, so the next child starts at the rounded
        // offset.
        at = aligned4(at + littleEndian16(bytes, at));
    }
    return block;
}

}  // namespace

std::uint32_t littleEndian32(const std::string& bytes, std::size_t offset)
{
    // The low half comes first: 78 56 34 12 gives 0x5678 and 0x1234, hence 0x12345678.
    return littleEndian16(bytes, offset) | std::uint32_t(littleEndian16(bytes, offset + 2)) << 16;
}

std::vector<Resource> readResourceFile(const std::string& bytes)
{
    std::vector<Resource> resources;
    std::size_t offset = 0;
    while (offset + 8 <= bytes.size()) {
        const std::size_t dataSize = littleEndian32(bytes, offset);
        const std::size_t headerSize = littleEndian32(bytes, offset + 4);
        const std::size_t headerEnd = offset + headerSize;
        // The header size counts from the start of the entry, its two size fields included, so the
        // data begins at headerEnd.
        if (headerSize < 16 || headerEnd + dataSize > bytes.size())
            throw std::runtime_error("a resource entry runs past the end of the file");
        Resource resource;
        std::size_t at = offset + 8;
        resource.type = ordinal(bytes, at, headerEnd);
        resource.name = ordinal(bytes, at, headerEnd);
        // Then: data version (4 bytes), memory flags (2), language (2).
        resource.language = littleEndian16(bytes, aligned4(at) + 6);
        resource.data = bytes.substr(headerEnd, dataSize);
        // Leaves out the empty entry with which a 32-bit resource file begins.
        if (!(resource.type == 0 && resource.name == 0 && dataSize == 0))
            resources.push_back(resource);
        offset = aligned4(headerEnd + dataSize);
    }
    return resources;
}

VersionBlock readVersionBlock(const std::string& bytes) { return versionBlock(bytes, 0, bytes.size()); }
