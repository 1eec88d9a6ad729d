// The built library carries its version in its file name, its SONAME and a
// marker text that anything searching the file can find.
#include "ProgramOutput.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

// Checks the finished library from outside, by its raw bytes, its symbol table and its dynamic
// section, without calling into it. The marker must be a single NUL-terminated text, with a symbol
// in writable data beside it. The SONAME link, the real file name and the recorded SONAME must
// agree with each other.
const std::string kMarker = "NVL_VERSION:1.1.1.485";

std::string fileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(VersionIdentification, MarkerTextLiesInTheFileExactlyOnce)
{
    const std::string bytes = fileBytes(OSKAVAL_LIBRARY_FILE);
    // An unreadable file also comes back from fileBytes() as an empty string, and stops here.
    ASSERT_FALSE(bytes.empty());
    int found = 0;
    std::string::size_type at = bytes.find(kMarker);
    ASSERT_NE(at, std::string::npos);
    const std::string::size_type first = at;
    for (; at != std::string::npos; at = bytes.find(kMarker, at + 1))
        ++found;
    EXPECT_EQ(found, 1);
    // Needed before the next check: indexing a string at its size yields a NUL, so a marker ending
    // the file would pass as terminated.
    ASSERT_LT(first + kMarker.size(), bytes.size());
    EXPECT_EQ(bytes[first + kMarker.size()], '\0') << "the marker text is not NUL-terminated";
}

TEST(VersionIdentification, PointerToTheMarkerIsKeptInWritableData)
{
    bool kept = false;
    for (const std::string& line : linesOf(programOutput(OSKAVAL_NM, {"-C", OSKAVAL_LIBRARY_FILE}))) {
        // "<value> <type> <name>": a data symbol, local or global.
        if (line.find("nvlVersionMarker") != std::string::npos) {
            // The type letter follows the first space: in "00004010 d nvlVersionMarker" the space
            // is at 8 and the letter at 9.
            const std::string::size_type type = line.find(' ') + 1;
            kept = line[type] == 'd' || line[type] == 'D';
            EXPECT_TRUE(kept) << line;
        }
    }
    EXPECT_TRUE(kept) << "no data symbol nvlVersionMarker in the library";
}

TEST(VersionIdentification, FileNameAndSonameCarryTheVersion)
{
    EXPECT_EQ(fs::path(OSKAVAL_LIBRARY_FILE).filename(), "libOskaval.so.1.1.1.485");
    EXPECT_EQ(fs::path(OSKAVAL_SONAME_FILE).filename(), "libOskaval.so.1");
    EXPECT_TRUE(fs::is_symlink(OSKAVAL_SONAME_FILE));
    EXPECT_EQ(fs::canonical(OSKAVAL_SONAME_FILE), fs::canonical(OSKAVAL_LIBRARY_FILE));

    int sonames = 0;
    for (const std::string& line : linesOf(programOutput(OSKAVAL_READELF, {"-d", OSKAVAL_LIBRARY_FILE}))) {
        if (line.find("(SONAME)") != std::string::npos) {
            ++sonames;
            // The brackets make the match exact: "[libOskaval.so.1.1]" would not pass.
            EXPECT_NE(line.find("[libOskaval.so.1]"), std::string::npos) << line;
        }
    }
    EXPECT_EQ(sonames, 1);
}

}  // namespace
