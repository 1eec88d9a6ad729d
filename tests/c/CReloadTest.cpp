// A host that loads the C interface's library at run time, frees it, and
// loads it again: the second load works as the first. The host links
// neither the catalogue nor the suite nor QtCore, so that freeing the
// library may take all of them out of the process.
#include "LoadedLibrary.h"
#include "SanitizerBuild.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#ifdef OSKAVAL_TEST_ASAN
#include <sanitizer/lsan_interface.h>
#endif

namespace fs = std::filesystem;

namespace {

const char kId[] = "3f2b8c1e-6d4a-4e9b-a7c2-1b5e9d0f4a38";
const char kAbsent[] = "00000000-0000-4000-8000-000000000000";

using namespace c_host;

void OSKAVAL_C_CALL countLine(const char*, void* context) { ++*static_cast<int*>(context); }

// A folder of its own with one offering document.
class CReloadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::random_device random;
        for (int attempt = 0; attempt < 100 && m_root.empty(); ++attempt) {
            const fs::path folder = fs::temp_directory_path() / ("oskaval-c-reload-" + std::to_string(random()));
            if (fs::create_directory(folder))
                m_root = folder;
        }
        ASSERT_FALSE(m_root.empty());
        fs::create_directories(m_root / "updateinfo");
        std::ofstream(m_root / "updateinfo" / (std::string(kId) + ".xml"), std::ios::binary)
            << "<serviceOffering>\n<ApplicationId>" << kId << "</ApplicationId>\n"
            << "<VersionNumber>412</VersionNumber>\n</serviceOffering>\n";
    }
    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(m_root, ignored);
    }

    // Loads the library, configures it, looks up, logs one line, frees it.
    void useOnce(const char* round)
    {
        SCOPED_TRACE(round);
#ifdef OSKAVAL_TEST_ASAN
        // The catalogue abandons its manager when its library unloads (it
        // never deletes it), and the suite its logger and configuration:
        // by design, but a leak to LeakSanitizer once the library is gone.
        __lsan::ScopedDisabler abandonedAtUnload;
#endif
        LoadedLibrary library;
        ASSERT_TRUE(library.loaded());
        const auto setVarPath = library.function<SetVarPath>("oskaval_set_var_path");
        const auto lookup = library.function<Lookup>("oskaval_lookup");
        const auto setLogHandler = library.function<SetLogHandler>("oskaval_set_log_handler");
        ASSERT_TRUE(setVarPath && lookup && setLogHandler);
        int lines = 0;
        EXPECT_EQ(setVarPath(m_root.string().c_str()), 0);
        EXPECT_EQ(setLogHandler(countLine, &lines), 0);
        char id[37] = "";
        unsigned version = 0;
        EXPECT_EQ(lookup(kId, id, &version), 0);
        EXPECT_STREQ(id, kId);
        EXPECT_EQ(version, 412u);
        EXPECT_EQ(lookup(kAbsent, nullptr, nullptr), 1);
        EXPECT_EQ(lines, 1);
        // The handler stays set: freeing the library takes it out.
    }

    fs::path m_root;
};

TEST_F(CReloadTest, FreedAndLoadedAgainItKeepsWorking)
{
    useOnce("first load");
    useOnce("second load");
    useOnce("third load");
    EXPECT_FALSE(libraryIsLoaded());
}

}  // namespace
