// ResourceFile.h - reads a compiled Windows resource file (.res).
//
// A .res file, as rc.exe and windres write it, is a run of entries, each a
// header (type, name, language) followed by its data. readResourceFile()
// splits it into entries; readVersionBlock() turns the data of a version
// resource into its tree of blocks (VS_VERSION_INFO, StringFileInfo, string
// tables and their values, VarFileInfo). Only numbered types and names are
// kept as numbers; named ones are read as number 0.
//
// Ownership: every result is a plain value owned by the caller.
// Threads: pure functions; any thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Resource {
    unsigned type = 0;      // e.g. 16 for a version resource, 24 for a manifest
    unsigned name = 0;      // the resource id
    unsigned language = 0;  // e.g. 1033 for US English
    std::string data;       // the bytes as they are
};

// One block of a version resource: its key, its value (the bytes of a binary
// value; the text, without its NUL, of a text value) and its child blocks.
struct VersionBlock {
    std::string key;
    bool isText = false;
    std::string value;
    std::vector<VersionBlock> children;
};

// Returns the entries of the .res file `bytes`, leaving out the empty entry
// that opens every such file. Throws std::runtime_error when an entry runs
// past the end of the file.
std::vector<Resource> readResourceFile(const std::string& bytes);

// Returns the root block of the version resource data `bytes`. Throws
// std::runtime_error when a block runs past its parent.
VersionBlock readVersionBlock(const std::string& bytes);

// Returns the little-endian 32-bit number at `offset` of `bytes`. Throws
// std::runtime_error when it lies past the end.
std::uint32_t littleEndian32(const std::string& bytes, std::size_t offset);
