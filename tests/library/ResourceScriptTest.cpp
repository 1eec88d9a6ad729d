// The library's Windows resource script, compiled with the MinGW windres of
// this machine and read back: the version resource and the manifest that a
// Windows build carries.
//
// Without windres the program prints why and exits with kSkipped, which the
// test's SKIP_RETURN_CODE turns into a skipped test.
#include "ProgramOutput.h"
#include "ResourceFile.h"

#include <QByteArray>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Compiles the resource script once and tests the parsed result. main() turns the compiled bytes
// into g_resources and only then starts the tests, so they share one list that none of them
// changes, and none runs windres itself. The fixture parses the version resource afresh for each
// of its tests, while the list and manifest tests look up their entries directly. A compile or
// parse that throws ends the program before a test runs.
const int kSkipped = 77;
const unsigned kVersionType = 16;
const unsigned kManifestType = 24;
const unsigned kUsEnglish = 1033;

// Filled by main() before RUN_ALL_TESTS() and left alone afterwards, which keeps the pointers that
// findResource() hands out valid.
std::vector<Resource> g_resources;

const Resource* findResource(unsigned type, unsigned name)
{
    for (const Resource& resource : g_resources)
        if (resource.type == type && resource.name == name)
            return &resource;
    return nullptr;
}

// Searches the direct children only, so a deeper block takes one call per level, as with
// VarFileInfo and then Translation. The result points into `block` and lives no longer than it
// does.
const VersionBlock* child(const VersionBlock& block, const std::string& key)
{
    for (const VersionBlock& candidate : block.children)
        if (candidate.key == key)
            return &candidate;
    return nullptr;
}

class ResourceScript : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp() makes GoogleTest skip the test body, so the tests use m_root
        // without checking it again.
        const Resource* resource = findResource(kVersionType, 1);
        ASSERT_NE(resource, nullptr) << "no version resource 1";
        m_root = readVersionBlock(resource->data);
        ASSERT_EQ(m_root.key, "VS_VERSION_INFO");
    }

    VersionBlock m_root;
};

TEST(ResourceList, HoldsTheVersionAndTheManifestInUsEnglish)
{
    // With exactly two entries and both lookups successful, there is no room for a third resource
    // or a copy in a second language.
    ASSERT_EQ(g_resources.size(), 2u);
    const Resource* version = findResource(kVersionType, 1);
    const Resource* manifest = findResource(kManifestType, 2);
    ASSERT_TRUE(version && manifest);
    EXPECT_EQ(version->language, kUsEnglish);
    EXPECT_EQ(manifest->language, kUsEnglish);
}

TEST_F(ResourceScript, FixedFileInformation)
{
    // VS_FIXEDFILEINFO: thirteen 32-bit fields.
    ASSERT_EQ(m_root.value.size(), 52u);
    struct Field {
        const char* name;
        std::size_t offset;
        std::uint32_t expected;
    };
    // A version fills two fields of two 16-bit numbers each, the first number in the high half:
    // 1,485 is 1 << 16 | 0x1E5, which gives 0x000101E5. The size check above keeps the reads in
    // range, since the last one ends at byte 44 of 52.
    const Field fields[] = {
        {"signature", 0, 0xFEEF04BD},
        {"FILEVERSION 1,1", 8, 0x00010001},
        {"FILEVERSION 1,485", 12, 0x000101E5},
        {"PRODUCTVERSION 1,1", 16, 0x00010001},
        {"PRODUCTVERSION 1,485", 20, 0x000101E5},
        {"FILEFLAGSMASK", 24, 0x17},
        {"FILEFLAGS", 28, 0},
        {"FILEOS", 32, 0x4},
        {"FILETYPE", 36, 0x2},
        {"FILESUBTYPE", 40, 0},
    };
    for (const Field& field : fields) {
        SCOPED_TRACE(field.name);
        EXPECT_EQ(littleEndian32(m_root.value, field.offset), field.expected);
    }
}

TEST_F(ResourceScript, StringEntriesInOrder)
{
    const VersionBlock* strings = child(m_root, "StringFileInfo");
    ASSERT_NE(strings, nullptr);
    ASSERT_EQ(strings->children.size(), 1u);
    const VersionBlock& table = strings->children.front();
    EXPECT_EQ(table.key, "040904b0");

    // An empty expected value stands for a free text that must not be empty.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"CompanyName", ""},         {"FileDescription", ""},         {"FileVersion", "1.1.1.485"},
        {"InternalName", "Oskaval"}, {"LegalCopyright", ""},          {"OriginalFilename", "Oskaval.dll"},
        {"ProductName", "Oskaval"},  {"ProductVersion", "1.1.1.485"},
    };
    ASSERT_EQ(table.children.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const VersionBlock& entry = table.children[i];
        SCOPED_TRACE(expected[i].first);
        EXPECT_EQ(entry.key, expected[i].first);
        EXPECT_TRUE(entry.isText);
        if (expected[i].second.empty())
            EXPECT_FALSE(entry.value.empty());
        else
            EXPECT_EQ(entry.value, expected[i].second);
    }
}

TEST_F(ResourceScript, TranslationIsUsEnglishUnicode)
{
    const VersionBlock* variables = child(m_root, "VarFileInfo");
    ASSERT_NE(variables, nullptr);
    const VersionBlock* translation = child(*variables, "Translation");
    ASSERT_NE(translation, nullptr);
    // Two little-endian 16-bit numbers, 0x0409 and 0x04B0, the same pair that forms the key of the
    // string table.
    EXPECT_EQ(translation->value, std::string("\x09\x04\xB0\x04", 4));
}

// The manifest names a runtime assembly only when the build configures one
// (OSKAVAL_RUNTIME_ASSEMBLY, empty by default): no toolchain the library
// builds with needs one.
TEST(Manifest, RunsAsInvokerNamingOnlyTheConfiguredRuntime)
{
    const Resource* manifest = findResource(kManifestType, 2);
    ASSERT_NE(manifest, nullptr);
    QXmlStreamReader xml(QByteArray::fromStdString(manifest->data));
    int levels = 0;
    int runtimes = 0;
    // True only inside a dependentAssembly element, so that an assemblyIdentity outside one, such
    // as the manifest's own, is not counted as a runtime.
    bool inDependency = false;
    // Malformed XML makes atEnd() true as well, so the loop still ends, and hasError() below tells
    // the two endings apart.
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("dependentAssembly"))
            inDependency = true;
        if (xml.isEndElement() && xml.name() == QLatin1String("dependentAssembly"))
            inDependency = false;
        if (!xml.isStartElement())
            continue;
        const QXmlStreamAttributes attributes = xml.attributes();
        if (xml.name() == QLatin1String("requestedExecutionLevel")) {
            ++levels;
            EXPECT_EQ(attributes.value("level"), QLatin1String("asInvoker"));
            EXPECT_EQ(attributes.value("uiAccess"), QLatin1String("false"));
        }
        if (inDependency && xml.name() == QLatin1String("assemblyIdentity")) {
            ++runtimes;
            EXPECT_EQ(attributes.value("type"), QLatin1String("win32"));
            EXPECT_EQ(attributes.value("processorArchitecture"), QLatin1String("x86"));
            EXPECT_EQ(attributes.value("name"), QLatin1String(OSKAVAL_CONFIGURED_RUNTIME_ASSEMBLY));
            EXPECT_FALSE(attributes.value("version").isEmpty());
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_EQ(levels, 1);
    EXPECT_EQ(runtimes, std::string(OSKAVAL_CONFIGURED_RUNTIME_ASSEMBLY).empty() ? 0 : 1);
}

// Compiles the script into a .res file in a fresh temporary folder and
// returns its bytes. windres preprocesses with the host compiler: the MinGW
// compiler need not be installed.
std::string compiledScript()
{
    std::string folder = (fs::temp_directory_path() / "oskaval-rc-XXXXXX").string();
    if (!mkdtemp(folder.data()))
        throw std::runtime_error("cannot make a temporary folder");
    const std::string output = folder + "/Oskaval.res";
    programOutput(OSKAVAL_WINDRES,
                  {"--preprocessor=" OSKAVAL_PREPROCESSOR, "--preprocessor-arg=-E", "--preprocessor-arg=-xc",
                   "--preprocessor-arg=-DRC_INVOKED", "-i", OSKAVAL_RESOURCE_SCRIPT, "-O", "res", "-o", output});
    std::ifstream in(output, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    fs::remove_all(folder);
    return bytes;
}

}  // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    const std::string windres = OSKAVAL_WINDRES;
    if (windres.empty() || !fs::exists(windres)) {
        std::cout << "skipped: i686-w64-mingw32-windres (Debian package binutils-mingw-w64-i686) "
                     "is not installed\n";
        return kSkipped;
    }
    try {
        g_resources = readResourceFile(compiledScript());
    } catch (const std::exception& error) {
        std::cerr << error.what() << '\n';
        return EXIT_FAILURE;
    }
    return RUN_ALL_TESTS();
}
