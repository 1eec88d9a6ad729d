// PeImage.h - reads a Windows image file (a PE32 or PE32+ DLL) from its bytes.
//
// For the tests of the built Oskaval.dll: its machine and kind, its
// sections, the names in its export directory and the DLLs it imports. Only
// what those tests look at is read; nothing is loaded or run.
//
// Ownership: a PeImage owns a copy of the file's bytes; results are values.
// Threads: a const PeImage may be read from any thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The machine and optional header of the images this program is built for,
// which the project's DLLs beside it share.
constexpr std::uint16_t kBuildMachine = sizeof(void*) == 8 ? 0x8664 : 0x14C;
constexpr std::uint16_t kBuildMagic = sizeof(void*) == 8 ? 0x20B : 0x10B;

struct PeSection {
    std::string name;              // ".text", ".rdata", ".data", ...
    std::uint32_t address = 0;     // relative virtual address
    std::uint32_t size = 0;        // size in memory
    std::uint32_t fileOffset = 0;  // where its bytes start in the file
    std::uint32_t fileSize = 0;    // how many bytes the file holds for it
    std::uint32_t characteristics = 0;

    bool isWritable() const { return (characteristics & 0x80000000u) != 0; }  // IMAGE_SCN_MEM_WRITE
};

// One entry of the export directory.
struct PeExport {
    std::string name;
    bool forwarded = false;  // the address points back into the export directory
};

class PeImage {
public:
    // Reads the headers and section table of `bytes`. Throws
    // std::runtime_error when they are not those of a PE32 or PE32+ image or
    // run past the end of the file.
    explicit PeImage(std::string bytes);

    // IMAGE_FILE_HEADER.Machine: 0x14C for 32-bit x86, 0x8664 for x64.
    std::uint16_t machine() const { return m_machine; }
    // The optional header's magic: 0x10B for PE32, 0x20B for PE32+ (64-bit).
    std::uint16_t magic() const { return m_magic; }
    // IMAGE_FILE_HEADER.Characteristics: 0x2000 (IMAGE_FILE_DLL) for a DLL.
    std::uint16_t characteristics() const { return m_characteristics; }
    std::uint64_t imageBase() const { return m_imageBase; }
    const std::vector<PeSection>& sections() const { return m_sections; }
    const std::string& bytes() const { return m_bytes; }

    // Returns the section whose file bytes hold `offset`, or null.
    const PeSection* sectionAtFileOffset(std::size_t offset) const;

    // Returns every named entry of the export directory (empty when there is
    // none), and the number of entries by address (named or not) in
    // `addressCount`. Throws std::runtime_error when the directory runs past
    // its section.
    std::vector<PeExport> exports(std::uint32_t* addressCount = nullptr) const;

    // Returns the names of the DLLs in the import directory, as written.
    // Throws std::runtime_error as exports() does.
    std::vector<std::string> importedLibraries() const;

private:
    std::uint32_t fileOffsetOf(std::uint32_t address) const;
    std::string textAt(std::uint32_t address) const;

    std::string m_bytes;
    std::uint16_t m_machine = 0;
    std::uint16_t m_characteristics = 0;
    std::uint16_t m_magic = 0;
    std::uint64_t m_imageBase = 0;
    std::uint32_t m_exportAddress = 0;
    std::uint32_t m_exportSize = 0;
    std::uint32_t m_importAddress = 0;
    std::vector<PeSection> m_sections;
};
