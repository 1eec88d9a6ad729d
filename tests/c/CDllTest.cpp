// OskavalC.dll as a file and as a loaded module: an export table of the C
// interface's functions by their plain names and nothing else, a DLL of the
// build's machine (32-bit x86 or x64),
// imports that no host's own DLL can stand for, and a version resource of
// its own.
#include "InterfaceFunctions.h"
#include "PeImage.h"
#include "VersionStrings.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

std::string fileBytes(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(CDllTest, ExportsTheInterfacesFunctionsByTheirPlainNamesOnly)
{
    const PeImage image(fileBytes(OSKAVAL_C_LIBRARY_FILE));
    EXPECT_EQ(image.machine(), kBuildMachine);
    EXPECT_EQ(image.magic(), kBuildMagic);
    EXPECT_NE(image.characteristics() & 0x2000, 0);
    std::set<std::string> names;
    std::uint32_t addresses = 0;
    for (const PeExport& entry : image.exports(&addresses)) {
        EXPECT_FALSE(entry.forwarded) << entry.name;
        names.insert(entry.name);
    }
    const std::set<std::string> expected(kInterfaceFunctions.begin(), kInterfaceFunctions.end());
    EXPECT_EQ(names, expected);
    EXPECT_EQ(addresses, expected.size());
}

std::string lowerCase(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return text;
}

// Whether the DLL `name` is one of Windows' own: a file of the system folder.
bool isSystemDll(const std::string& name)
{
    char folder[MAX_PATH] = "";
    const UINT length = GetSystemDirectoryA(folder, MAX_PATH);
    return length > 0 && length < MAX_PATH &&
           GetFileAttributesA((std::string(folder) + "\\" + name).c_str()) != INVALID_FILE_ATTRIBUTES;
}

// A host may hold a Qt5Core.dll, a MinGW runtime or a libexpat-1.dll of its
// own, and Windows hands a loaded module to every later importer of its
// name: OskavalC.dll, and the one DLL it brings, import only Windows' DLLs
// and DLLs named after the project.
TEST(CDllTest, ImportsOnlyWindowsDllsAndTheProjectsOwn)
{
    for (const char* file : {OSKAVAL_C_LIBRARY_FILE, OSKAVAL_QTCORE_FILE}) {
        SCOPED_TRACE(file);
        for (const std::string& name : PeImage(fileBytes(file)).importedLibraries())
            EXPECT_TRUE(isSystemDll(name) || lowerCase(name).find("oskaval") != std::string::npos) << name;
    }
    std::set<std::string> imported;
    for (const std::string& name : PeImage(fileBytes(OSKAVAL_C_LIBRARY_FILE)).importedLibraries())
        imported.insert(lowerCase(name));
    for (const char* hosts : {"qt5core.dll", "libstdc++-6.dll", "libgcc_s_dw2-1.dll", "libgcc_s_seh-1.dll",
                              "libwinpthread-1.dll", "libexpat-1.dll", "oskaval.dll", "liboskavalsuite.dll"})
        EXPECT_EQ(imported.count(hosts), 0u) << hosts;
}

TEST(CDllTest, CarriesAVersionResourceOfItsOwn)
{
    const std::string file = OSKAVAL_C_LIBRARY_FILE;
    const std::wstring wide(file.begin(), file.end());
    const DWORD size = GetFileVersionInfoSizeW(wide.c_str(), nullptr);
    ASSERT_GT(size, 0u) << "no version resource";
    std::vector<char> block(size);
    ASSERT_TRUE(GetFileVersionInfoW(wide.c_str(), 0, size, block.data()));
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    EXPECT_EQ(fixed->dwFileVersionMS, (1u << 16) | 1u);
    EXPECT_EQ(fixed->dwFileVersionLS, (1u << 16) | 485u);
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_DLL));
    EXPECT_EQ(versionString(block, L"OriginalFilename"), "OskavalC.dll");
    EXPECT_EQ(versionString(block, L"InternalName"), "OskavalC");
    EXPECT_EQ(versionString(block, L"FileVersion"), "1.1.1.485");
}

#ifdef OSKAVAL_MSVC_CLIENT_FILE
// The client built for Microsoft's ABI holds no C runtime, MinGW's or
// MSVC's: it imports the C interface and kernel32, nothing else.
TEST(CDllTest, TheMsvcClientImportsTheInterfaceAndKernel32Only)
{
    const PeImage client(fileBytes(OSKAVAL_MSVC_CLIENT_FILE));
    std::set<std::string> imported;
    for (const std::string& name : client.importedLibraries())
        imported.insert(lowerCase(name));
    EXPECT_EQ(imported, (std::set<std::string>{"kernel32.dll", "oskavalc.dll"}));
}
#endif

}  // namespace
