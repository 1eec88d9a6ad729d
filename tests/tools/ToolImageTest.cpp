// oskaval.exe as Windows reads it before running it: a version resource of
// its own and a program's manifest (resource 1), as the loader takes it.
#include "VersionStrings.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::wstring toolFile()
{
    // Each char becomes one wchar_t, so the path has to be plain ASCII.
    const std::string narrow = OSKAVAL_TOOL_FILE;
    return std::wstring(narrow.begin(), narrow.end());
}

TEST(ToolImageTest, CarriesAVersionResourceOfAProgram)
{
    // A size of 0 means that the file has no version resource or cannot be read.
    const DWORD size = GetFileVersionInfoSizeW(toolFile().c_str(), nullptr);
    ASSERT_GT(size, 0u) << "no version resource";
    std::vector<char> block(size);
    ASSERT_TRUE(GetFileVersionInfoW(toolFile().c_str(), 0, size, block.data()));
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    // The backslash asks for the root block. The pointer returned leads into the block's own
    // memory, so it lasts only as long as that vector and is not freed.
    ASSERT_TRUE(VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));
    EXPECT_EQ(fixed->dwFileOS, static_cast<DWORD>(VOS__WINDOWS32));
    EXPECT_EQ(versionString(block, L"OriginalFilename"), "oskaval.exe");
    EXPECT_EQ(versionString(block, L"FileVersion"), OSKAVAL_VERSION);
    EXPECT_EQ(versionString(block, L"ProductName"), "Oskaval");
}

TEST(ToolImageTest, CarriesAProgramsManifest)
{
    // Mapped as data, the image runs no code and pulls in none of its DLLs.
    HMODULE image = LoadLibraryExW(toolFile().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(image, nullptr) << "error " << GetLastError();
    // Type 24 is RT_MANIFEST and language 1033 is US English.
    HRSRC manifest = FindResourceExW(image, MAKEINTRESOURCEW(24), MAKEINTRESOURCEW(1), 1033);
    ASSERT_NE(manifest, nullptr) << "no manifest as resource 1";
    const char* text = static_cast<const char*>(LockResource(LoadResource(image, manifest)));
    ASSERT_NE(text, nullptr);
    // Resource data carries no promise of a closing NUL, so the length comes from
    // SizeofResource(). The copy also outlives FreeLibrary().
    const std::string manifestText(text, SizeofResource(image, manifest));
    EXPECT_NE(manifestText.find("level=\"asInvoker\""), std::string::npos) << manifestText;
    EXPECT_NE(manifestText.find("{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"), std::string::npos) << manifestText;
    FreeLibrary(image);
}

}  // namespace
