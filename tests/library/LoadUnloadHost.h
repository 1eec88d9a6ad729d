// LoadUnloadHost.h - what the hosts that load the library at run time share:
// the exported names they look up, the counters as text, and a fixture that
// captures every error line and configures an empty update folder before
// the library is loaded.
//
// Each host (dlopen on POSIX systems, LoadLibrary on Windows) derives its own
// fixture from LoadUnloadHost and adds the loader's calls.
//
// Threads: the fixture's sink may be called from any thread; lines() from
// the test's thread.
#pragma once

#include <ConfigurationManager.h>
#include <Logger.h>
#include <SuiteProbe.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

namespace load_unload {

// The library's exports, by their Itanium C++ ABI names.
inline const char kInstance[] = "_ZN9SingletonI7OskavalE8instanceEv";
inline const char kInstancePointer[] = "_ZN9SingletonI7OskavalE10m_instanceE";
inline const char kMutex[] = "_ZN9SingletonI7OskavalE7m_mutexE";
inline const char kGetEntity[] = "_ZN7Oskaval24getServiceOfferingEntityERK4UUIdR21ServiceOfferingEntity";

inline constexpr int kNotFound = 1;
inline const char kLine131[] = "Oskaval.cpp[131] -> LIVEUPDATE: The file update file does not exist or it is corrupted";

// The counters as one comparable text, so that a mismatch shows every field.
inline std::string describe(const suite_probe::Counts& c)
{
    std::ostringstream out;
    out << "logger instances " << c.loggerInstanceCalls << ", logError " << c.logErrorCalls
        << ", configuration instances " << c.configurationInstanceCalls << " (last scope " << c.lastConfigurationScope
        << "), lookups " << c.configurationLookups << ", tools " << c.toolsCreated;
    return out.str();
}

// Every error line, captured from the suite's logger; a new empty update
// folder configured as the var path. Both are set up before the library is
// loaded and undone after the test.
class LoadUnloadHost : public ::testing::Test {
protected:
    void SetUp() override
    {
        namespace fs = std::filesystem;
        // A folder of its own: a random name, taken only if creating it
        // makes it new.
        std::random_device random;
        for (int attempt = 0; attempt < 100 && m_varPath.empty(); ++attempt) {
            const fs::path folder = fs::temp_directory_path() / ("oskaval-load-" + std::to_string(random()));
            if (fs::create_directory(folder))
                m_varPath = folder;
        }
        ASSERT_FALSE(m_varPath.empty()) << "no temporary folder could be made";
        ASSERT_TRUE(fs::create_directory(m_varPath / "updateinfo"));
        ConfigurationManager::getDefaultInstance(ConfigurationManager::DEFAULT_SCOPE)
            ->setValue("Directories/VarPath", m_varPath.string());
        Logger::getDefaultInstance()->setSink([this](const std::string& line) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_lines.push_back(line);
        });
    }

    void TearDown() override
    {
        Logger::getDefaultInstance()->setSink(nullptr);
        std::error_code ignored;
        std::filesystem::remove_all(m_varPath, ignored);
    }

    // Returns the lines logged so far.
    std::vector<std::string> lines()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_lines;
    }

    std::filesystem::path m_varPath;

private:
    std::mutex m_mutex;
    std::vector<std::string> m_lines;
};

}  // namespace load_unload
