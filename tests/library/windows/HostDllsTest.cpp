// A host that holds DLLs of its own under the names a MinGW program, a Qt 5
// program and expat use, loaded first from a folder of their own (stubs
// that export nothing of the real ones, host-dlls/HostDll.c), and then
// loads the project's DLLs: Windows hands a loaded module to every later
// importer of its name, so a project DLL that imported one of those names
// would fail to load or call into the wrong DLL.
//
// The program links the GCC runtime statically, so that the runtime's names
// are free for the stubs. Each test runs in a process of its own (CTest runs
// the program once per test): a C host may hold all of those DLLs, a C++
// host shares the GCC runtime with Oskaval.dll and may hold a Qt5Core.dll
// and a libexpat-1.dll of its own.
#include <oskaval_c.h>

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

const char kValid[] = "3f2b8c1e-6d4a-4e9b-a7c2-1b5e9d0f4a38";
const char kNoVersion[] = "4a5b6c7d-1e2f-4a3b-8c4d-5e6f7a8b9c0d";

// Loads each stub of OSKAVAL_HOST_DLLS named in `names` by its full path.
void loadHostDlls(std::initializer_list<const char*> names)
{
    for (const char* name : names) {
        const std::string path = std::string(OSKAVAL_HOST_DLLS) + "/" + name;
        EXPECT_NE(LoadLibraryA(path.c_str()), nullptr) << path << ": error " << GetLastError();
        EXPECT_NE(GetModuleHandleA(name), nullptr) << name;
    }
}

// An update folder with a valid document and one without its version, which
// the catalogue refuses by throwing inside its binding.
class HostDllsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_var = fs::temp_directory_path() / ("oskaval-host-dlls-" + std::to_string(GetCurrentProcessId()));
        fs::create_directories(m_var / "updateinfo");
        std::ofstream(m_var / "updateinfo" / (std::string(kValid) + ".xml"))
            << "<serviceOffering>\n<ApplicationId>" << kValid << "</ApplicationId>\n"
            << "<VersionNumber>3</VersionNumber>\n</serviceOffering>\n";
        std::ofstream(m_var / "updateinfo" / (std::string(kNoVersion) + ".xml"))
            << "<serviceOffering>\n<ApplicationId>" << kNoVersion << "</ApplicationId>\n</serviceOffering>\n";
    }
    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(m_var, ignored);
    }

    fs::path m_var;
};

template <typename Function>
Function exported(HMODULE module, const char* name)
{
    // Through the type that matches every function type: FARPROC's own
    // differs from each export's.
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

void OSKAVAL_C_CALL countLine(const char*, void* context) { ++*static_cast<int*>(context); }

TEST_F(HostDllsTest, TheCInterfaceLoadsBesideAHostsQtRuntimeAndExpat)
{
    loadHostDlls({"Qt5Core.dll", "libstdc++-6.dll", OSKAVAL_GCC_RUNTIME_DLL, "libwinpthread-1.dll", "libexpat-1.dll"});
    HMODULE library = LoadLibraryA(OSKAVAL_C_LIBRARY_FILE);
    ASSERT_NE(library, nullptr) << "error " << GetLastError();
    const auto setVarPath = exported<decltype(&oskaval_set_var_path)>(library, "oskaval_set_var_path");
    const auto setLogHandler = exported<decltype(&oskaval_set_log_handler)>(library, "oskaval_set_log_handler");
    const auto list = exported<decltype(&oskaval_list)>(library, "oskaval_list");
    const auto count = exported<decltype(&oskaval_offerings_count)>(library, "oskaval_offerings_count");
    const auto id = exported<decltype(&oskaval_offerings_application_id)>(library, "oskaval_offerings_application_id");
    const auto release = exported<decltype(&oskaval_offerings_free)>(library, "oskaval_offerings_free");
    const auto lookup = exported<decltype(&oskaval_lookup)>(library, "oskaval_lookup");
    ASSERT_TRUE(setVarPath && setLogHandler && list && count && id && release && lookup);

    int lines = 0;
    ASSERT_EQ(setVarPath(m_var.string().c_str()), 0);
    ASSERT_EQ(setLogHandler(countLine, &lines), 0);
    oskaval_offerings* offerings = nullptr;
    ASSERT_EQ(list(&offerings), 0);
    ASSERT_EQ(count(offerings), 1u);
    EXPECT_STREQ(id(offerings, 0), kValid);
    release(offerings);
    // The refused document is not found, and the lookup says so in a line.
    EXPECT_EQ(lookup(kNoVersion, nullptr, nullptr), 1);
    EXPECT_EQ(lines, 1);
    EXPECT_TRUE(FreeLibrary(library));
}

// The plug-in lists through Oskaval.dll and the suite's DLL, which parses
// with the expat linked into it, not with the host's.
TEST_F(HostDllsTest, APluginLinkingTheCppInterfaceLoadsBesideAHostsQtCoreAndExpat)
{
    loadHostDlls({"Qt5Core.dll", "libexpat-1.dll"});
    HMODULE plugin = LoadLibraryA(OSKAVAL_PLUGIN_FILE);
    ASSERT_NE(plugin, nullptr) << "error " << GetLastError();
    const auto configure = exported<void (*)(const char*)>(plugin, "pluginConfigure");
    const auto query = exported<int (*)(const char*)>(plugin, "pluginQuery");
    ASSERT_TRUE(configure && query);
    configure(m_var.string().c_str());
    EXPECT_EQ(query(kValid), 1);
    EXPECT_TRUE(FreeLibrary(plugin));
}

}  // namespace
