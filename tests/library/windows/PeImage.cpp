#include "PeImage.h"

#include <cstring>
#include <stdexcept>

namespace {

std::uint32_t read32(const std::string& bytes, std::size_t offset)
{
    if (offset + 4 > bytes.size())
        throw std::runtime_error("PE image: read past the end of the file");
    std::uint32_t value = 0;
    // Works from the highest byte down: 78 56 34 12 in the file gives 0x12345678. The unsigned
    // cast keeps bytes from 0x80 up from being sign-extended into the higher bits.
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes[offset + static_cast<std::size_t>(i)]);
    return value;
}

std::uint16_t read16(const std::string& bytes, std::size_t offset)
{
    if (offset + 2 > bytes.size())
        throw std::runtime_error("PE image: read past the end of the file");
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[offset]) |
                                      static_cast<unsigned char>(bytes[offset + 1]) << 8);
}

}  // namespace

PeImage::PeImage(std::string bytes) : m_bytes(std::move(bytes))
{
    if (m_bytes.size() < 0x40 || m_bytes.compare(0, 2, "MZ") != 0)
        throw std::runtime_error("PE image: no MZ header");
    const std::uint32_t pe = read32(m_bytes, 0x3C);
    if (m_bytes.compare(pe, 4, std::string("PE\0\0", 4)) != 0)
        throw std::runtime_error("PE image: no PE signature");
    const std::size_t fileHeader = pe + 4;
    m_machine = read16(m_bytes, fileHeader);
    const std::uint16_t sectionCount = read16(m_bytes, fileHeader + 2);
    const std::uint16_t optionalSize = read16(m_bytes, fileHeader + 16);
    m_characteristics = read16(m_bytes, fileHeader + 18);

    // PE32+ widens the image base to 64 bits and drops BaseOfData, so its
    // data directories start 16 bytes later.
    const std::size_t optional = fileHeader + 20;
    m_magic = read16(m_bytes, optional);
    if (m_magic != 0x10B && m_magic != 0x20B)
        throw std::runtime_error("PE image: neither a PE32 nor a PE32+ optional header");
    const bool wide = m_magic == 0x20B;
    m_imageBase = wide ? (std::uint64_t{read32(m_bytes, optional + 28)} << 32) | read32(m_bytes, optional + 24)
                       : read32(m_bytes, optional + 28);
    const std::size_t directoryCountAt = optional + (wide ? 108 : 92);
    const std::uint32_t directoryCount = read32(m_bytes, directoryCountAt);
    const std::size_t directories = directoryCountAt + 4;
    if (directoryCount > 0) {
        m_exportAddress = read32(m_bytes, directories);
        m_exportSize = read32(m_bytes, directories + 4);
    }
    if (directoryCount > 1)
        m_importAddress = read32(m_bytes, directories + 8);

    std::size_t entry = optional + optionalSize;
    for (std::uint16_t i = 0; i < sectionCount; ++i, entry += 40) {
        if (entry + 40 > m_bytes.size())
            throw std::runtime_error("PE image: section table past the end of the file");
        PeSection section;
        section.name = std::string(m_bytes.data() + entry, strnlen(m_bytes.data() + entry, 8));
        section.size = read32(m_bytes, entry + 8);
        section.address = read32(m_bytes, entry + 12);
        section.fileSize = read32(m_bytes, entry + 16);
        section.fileOffset = read32(m_bytes, entry + 20);
        section.characteristics = read32(m_bytes, entry + 36);
        m_sections.push_back(section);
    }
}

const PeSection* PeImage::sectionAtFileOffset(std::size_t offset) const
{
    for (const PeSection& section : m_sections)
        if (offset >= section.fileOffset && offset < std::size_t{section.fileOffset} + section.fileSize)
            return &section;
    return nullptr;
}

std::uint32_t PeImage::fileOffsetOf(std::uint32_t address) const
{
    // Compares with the size in the file, as a section's zero-filled tail has no bytes there. With
    // a section at address 0x1000 and file offset 0x400, address 0x1010 gives 0x410.
    for (const PeSection& section : m_sections)
        if (address >= section.address && address - section.address < section.fileSize)
            return section.fileOffset + (address - section.address);
    throw std::runtime_error("PE image: address outside every section");
}

std::string PeImage::textAt(std::uint32_t address) const
{
    const std::uint32_t offset = fileOffsetOf(address);
    const std::size_t end = m_bytes.find('\0', offset);
    if (end == std::string::npos)
        throw std::runtime_error("PE image: unterminated name");
    return m_bytes.substr(offset, end - offset);
}

std::vector<PeExport> PeImage::exports(std::uint32_t* addressCount) const
{
    std::vector<PeExport> result;
    if (addressCount)
        *addressCount = 0;
    if (m_exportAddress == 0)
        return result;
    const std::uint32_t directory = fileOffsetOf(m_exportAddress);
    const std::uint32_t functionCount = read32(m_bytes, directory + 20);
    const std::uint32_t nameCount = read32(m_bytes, directory + 24);
    const std::uint32_t functions = fileOffsetOf(read32(m_bytes, directory + 28));
    // Without names the two table addresses may be 0, which the lookup could reject by throwing,
    // so they are resolved only when needed.
    const std::uint32_t names = nameCount ? fileOffsetOf(read32(m_bytes, directory + 32)) : 0;
    const std::uint32_t ordinals = nameCount ? fileOffsetOf(read32(m_bytes, directory + 36)) : 0;
    if (addressCount)
        *addressCount = functionCount;
    for (std::uint32_t i = 0; i < nameCount; ++i) {
        PeExport entry;
        entry.name = textAt(read32(m_bytes, names + 4 * i));
        // The ordinal table runs parallel to the names and holds zero-based indexes into the
        // address table, without the ordinal base added.
        const std::uint16_t index = read16(m_bytes, ordinals + 2 * i);
        if (index >= functionCount)
            throw std::runtime_error("PE image: export ordinal out of range");
        const std::uint32_t address = read32(m_bytes, functions + 4u * index);
        // A forwarder's address leads to text inside the export directory, naming another DLL's
        // export, instead of to code.
        entry.forwarded = address >= m_exportAddress && address < m_exportAddress + m_exportSize;
        result.push_back(entry);
    }
    return result;
}

std::vector<std::string> PeImage::importedLibraries() const
{
    std::vector<std::string> result;
    if (m_importAddress == 0)
        return result;
    // IMAGE_IMPORT_DESCRIPTORs of 20 bytes, the name's address at 12, ended
    // by an all-zero one.
    for (std::uint32_t entry = fileOffsetOf(m_importAddress);; entry += 20) {
        const std::uint32_t name = read32(m_bytes, entry + 12);
        if (name == 0)
            break;
        result.push_back(textAt(name));
    }
    return result;
}
