// A host that loads and frees a plug-in which links Oskaval.dll, many times,
// with queries on several threads in each cycle. The host links neither the
// library, the suite nor QtCore: freeing the plug-in unloads Oskaval.dll and
// the suite's DLL, while QtCore, which Oskaval.dll pins, stays.
#include "ProcessCounts.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <array>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace {

namespace fs = std::filesystem;

using ConfigureFunction = void (*)(const char*);
using QueryFunction = int (*)(const char*);

const char* const kIds[] = {
    "aaaaaaaa-1111-4111-8111-111111111111",
    "bbbbbbbb-2222-4222-8222-222222222222",
    "cccccccc-3333-4333-8333-333333333333",
};

using windows_host::handleCount;

struct Worker {
    QueryFunction query = nullptr;
    const char* id = nullptr;
    std::atomic<int>* failures = nullptr;
};

DWORD WINAPI queryRepeatedly(LPVOID argument)
{
    const Worker& worker = *static_cast<const Worker*>(argument);
    for (int i = 0; i < 3; ++i)
        if (worker.query(worker.id) != 3)
            ++*worker.failures;
    return 0;
}

class PluginChainTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_var = fs::temp_directory_path() / ("oskaval-plugin-" + std::to_string(GetCurrentProcessId()));
        fs::create_directories(m_var / "updateinfo");
        int version = 1;
        for (const char* id : kIds)
            std::ofstream(m_var / "updateinfo" / (std::string(id) + ".xml"))
                << "<?xml version=\"1.0\"?>\n<serviceOffering>\n    <ApplicationId>" << id
                << "</ApplicationId>\n    <VersionNumber>" << version++ << "</VersionNumber>\n</serviceOffering>\n";
    }

    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(m_var, ignored);
    }

    // Loads the plug-in, runs three queries on each of four threads, frees
    // it. Returns the number of queries that did not answer as expected.
    int cycle()
    {
        HMODULE plugin = LoadLibraryA(OSKAVAL_PLUGIN_FILE);
        EXPECT_NE(plugin, nullptr) << "LoadLibrary: error " << GetLastError();
        if (!plugin)
            return 1;
        // Through the type that matches every function type: FARPROC's own
        // differs from each export's.
        auto configure = reinterpret_cast<ConfigureFunction>(
            reinterpret_cast<void (*)()>(GetProcAddress(plugin, "pluginConfigure")));
        auto query = reinterpret_cast<QueryFunction>(
            reinterpret_cast<void (*)()>(GetProcAddress(plugin, "pluginQuery")));
        std::atomic<int> failures{0};
        if (configure && query) {
            configure(m_var.string().c_str());
            std::array<Worker, 4> workers;
            std::array<HANDLE, 4> threads{};
            for (std::size_t i = 0; i < threads.size(); ++i) {
                workers[i] = Worker{query, kIds[i % 3], &failures};
                threads[i] = CreateThread(nullptr, 0, &queryRepeatedly, &workers[i], 0, nullptr);
            }
            WaitForMultipleObjects(static_cast<DWORD>(threads.size()), threads.data(), TRUE, INFINITE);
            for (HANDLE thread : threads)
                CloseHandle(thread);
        } else {
            ++failures;
        }
        EXPECT_TRUE(FreeLibrary(plugin));
        return failures;
    }

    fs::path m_var;
};

TEST_F(PluginChainTest, LoadedAndFreedManyTimesWithQueriesOnThreads)
{
    ASSERT_EQ(GetModuleHandleW(L"Oskaval.dll"), nullptr);
    ASSERT_EQ(GetModuleHandleA(OSKAVAL_QTCORE_DLL), nullptr) << "the host itself loaded QtCore";

    // The first cycles load what stays (QtCore and the runtime DLLs); the
    // count of handles is taken after them.
    int failures = 0;
    for (int i = 0; i < 10; ++i)
        failures += cycle();
    const DWORD handles = handleCount();
    int stayedLoaded = 0;
    for (int i = 0; i < 100; ++i) {
        failures += cycle();
        if (GetModuleHandleW(L"Oskaval.dll") || GetModuleHandleW(L"libOskavalSuite.dll"))
            ++stayedLoaded;
    }
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(stayedLoaded, 0) << "freeing the plug-in left Oskaval.dll or the suite's DLL loaded";
    EXPECT_NE(GetModuleHandleA(OSKAVAL_QTCORE_DLL), nullptr) << "QtCore was unloaded";
    // Unloading QtCore cost some 14 handles a cycle. What stays is a few
    // events in a hundred cycles, made while queries run (cycles without
    // queries hold the count exactly).
    EXPECT_LE(handleCount(), handles + 20) << "handles grew over 100 cycles from " << handles;
}

}  // namespace
