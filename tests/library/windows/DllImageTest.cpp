// The built Oskaval.dll, read as a file: a DLL of the build's machine whose
// export directory holds the library's export table and nothing else, that
// needs no Boost library and no expat DLL, and that carries the version marker once with a pointer to it in
// writable data. The suite's DLL exports its interface and, unlike its test
// variant, no test hook.
#include "ExportTable.h"
#include "PeImage.h"

#include <gtest/gtest.h>

#include <cxxabi.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;

const std::string kMarker = "NVL_VERSION:1.1.1.485";

PeImage readImage(const char* file)
{
    std::ifstream in(file, std::ios::binary);
    return PeImage(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
}

PeImage readLibrary() { return readImage(OSKAVAL_LIBRARY_FILE); }

std::string demangled(const std::string& name)
{
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> text(abi::__cxa_demangle(name.c_str(), nullptr, nullptr, &status),
                                                &std::free);
    return status == 0 && text ? std::string(text.get()) : name;
}

// x86: IMAGE_FILE_MACHINE_I386 and PE32; x64: IMAGE_FILE_MACHINE_AMD64 and
// PE32+.
TEST(DllImage, IsADllOfTheBuildsMachineNamedForItsVersionResource)
{
    const PeImage image = readLibrary();
    EXPECT_EQ(image.machine(), kBuildMachine);
    EXPECT_EQ(image.magic(), kBuildMagic);
    EXPECT_NE(image.characteristics() & 0x2000, 0);  // IMAGE_FILE_DLL
    EXPECT_EQ(fs::path(OSKAVAL_LIBRARY_FILE).filename(), "Oskaval.dll");
}

// The Itanium ABI's complete and base variants of each constructor and
// destructor are two exports with one demangled name: the comparison is of
// the set of names.
TEST(DllImage, ExportDirectoryHoldsExactlyTheTable)
{
    std::uint32_t addresses = 0;
    std::set<std::string> exported;
    for (const PeExport& entry : readLibrary().exports(&addresses)) {
        EXPECT_FALSE(entry.forwarded) << entry.name;
        exported.insert(export_table::normalisedName(demangled(entry.name)));
    }
    for (const std::string& name : export_table::names())
        EXPECT_TRUE(exported.count(name)) << "not exported: " << name;
    for (const std::string& name : exported)
        EXPECT_TRUE(export_table::names().count(name)) << "exported but not in the table: " << name;
    EXPECT_EQ(readLibrary().exports().size(), addresses) << "an export without a name";
}

TEST(DllImage, SuiteExportsItsInterfaceAndOnlyTheTestVariantTheHooks)
{
    for (const bool testVariant : {false, true}) {
        const char* const file = testVariant ? OSKAVAL_SUITE_PROBE_FILE : OSKAVAL_SUITE_FILE;
        SCOPED_TRACE(file);
        std::set<std::string> exported;
        for (const PeExport& entry : readImage(file).exports())
            exported.insert(export_table::normalisedName(demangled(entry.name)));
        EXPECT_TRUE(exported.count("Logger::getDefaultInstance()"));
        EXPECT_EQ(export_table::hookNames(exported),
                  testVariant ? export_table::suiteHookNames() : std::set<std::string>{});
        EXPECT_EQ(export_table::foreignSuiteExports(exported), std::set<std::string>{});
    }
}

// Boost.Regex and boost::mutex are header-only here: the DLL imports no Boost
// library, only the suite, QtCore and the compiler's and system's runtime.
TEST(DllImage, ImportsNoBoostLibrary)
{
    const std::vector<std::string> imported = readLibrary().importedLibraries();
    EXPECT_FALSE(imported.empty());
    for (const std::string& name : imported)
        EXPECT_EQ(name.find("boost"), std::string::npos) << name;
}

// expat is linked into the suite's DLL: a host may hold a libexpat-1.dll of
// its own, which Windows would hand to any DLL that imports that name.
TEST(DllImage, NoDllOfTheInterfaceImportsOrExportsExpat)
{
    for (const char* file : {OSKAVAL_LIBRARY_FILE, OSKAVAL_SUITE_FILE, OSKAVAL_SUITE_PROBE_FILE}) {
        SCOPED_TRACE(file);
        const PeImage image = readImage(file);
        for (std::string name : image.importedLibraries()) {
            for (char& c : name)
                c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
            EXPECT_EQ(name.find("expat"), std::string::npos) << name;
        }
        for (const PeExport& entry : image.exports())
            EXPECT_NE(entry.name.rfind("XML_", 0), 0u) << entry.name;
    }
}

TEST(DllImage, MarkerTextLiesOnceInReadOnlyDataAndIsPointedToFromWritableData)
{
    const PeImage image = readLibrary();
    const std::string& bytes = image.bytes();
    const std::string::size_type at = bytes.find(kMarker);
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(bytes.find(kMarker, at + 1), std::string::npos) << "the marker text is there twice";
    ASSERT_LT(at + kMarker.size(), bytes.size());
    EXPECT_EQ(bytes[at + kMarker.size()], '\0') << "the marker text is not NUL-terminated";

    const PeSection* text = image.sectionAtFileOffset(at);
    ASSERT_NE(text, nullptr);
    EXPECT_FALSE(text->isWritable()) << "the marker text lies in " << text->name;
    // The pointer holds the text's address at the image's preferred base, in
    // the image's pointer size (little-endian).
    const std::uint64_t address = image.imageBase() + text->address + (at - text->fileOffset);
    std::string pointer;
    for (std::size_t byte = 0; byte < sizeof(void*); ++byte)
        pointer += static_cast<char>(address >> (8 * byte));
    int pointers = 0;
    for (const PeSection& section : image.sections()) {
        if (!section.isWritable())
            continue;
        const std::string data = bytes.substr(section.fileOffset, section.fileSize);
        for (std::string::size_type p = data.find(pointer); p != std::string::npos; p = data.find(pointer, p + 1))
            if (p % sizeof(void*) == 0)
                ++pointers;
    }
    EXPECT_EQ(pointers, 1) << "pointers to the marker text in writable data";
}

}  // namespace
