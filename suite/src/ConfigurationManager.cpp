#include <ConfigurationManager.h>

#include "ConfigurationFile.h"
#include "IniText.h"
#include "ProbeHooks.h"

#include <QFile>

#include <atomic>
#include <cstddef>
#include <new>

#if !defined(_WIN32)
#include <pthread.h>
#endif

namespace {

// The suite-wide instance, for the child of a fork.
std::atomic<ConfigurationManager*> g_instance{nullptr};

}  // namespace

ConfigurationManager::ConfigurationManager() = default;
ConfigurationManager::~ConfigurationManager() = default;

ConfigurationManager* ConfigurationManager::getDefaultInstance(const Scope& scope)
{
    suite_probe::hook::configurationInstance(static_cast<int>(scope));
    // One scope exists; every value of Scope selects the suite-wide instance.
    // Never destroyed, like the logger.
    static ConfigurationManager* const instance = [] {
        ConfigurationManager* made = new ConfigurationManager();
        g_instance.store(made);
#if !defined(_WIN32)
        // The handler goes with the suite library when it is unloaded.
        pthread_atfork(nullptr, nullptr, &ConfigurationManager::renewLockInChild);
#endif
        return made;
    }();
    return instance;
}

void ConfigurationManager::renewLockInChild() noexcept
{
    // A thread that the child does not hold may have held the lock at the
    // fork, for the short while of a look-up or a change of the values.
    if (ConfigurationManager* configuration = g_instance.load())
        new (&configuration->m_mutex) std::mutex();
}

int ConfigurationManager::getValue(const std::string& key, std::string& value)
{
    suite_probe::hook::configurationLookup();
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_values.find(key);
    if (found == m_values.end())
        return 1;
    value = found->second;
    return 0;
}

void ConfigurationManager::setValue(const std::string& key, const std::string& value)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_values[key] = value;
}

bool ConfigurationManager::loadFile(const std::string& path, std::string* reason)
{
    return loadFile(path, reason, nullptr);
}

bool ConfigurationManager::loadFile(const std::string& path, std::string* reason, LoadFailure* failure)
{
    const QString fileName = QFile::decodeName(QByteArray(path.data(), static_cast<int>(path.size())));
    // Read once, here, without blocking (ConfigurationFile.h): a file that is
    // missing or cannot be read is a failure, never an empty configuration.
    const suite_configuration::ConfigurationText file = suite_configuration::readConfigurationText(fileName, path);
    if (!file.read) {
        if (reason)
            *reason = file.reason;
        if (failure)
            *failure = file.systemFailure ? SYSTEM_FAILURE : NOT_A_CONFIGURATION;
        return false;
    }

    // Parsed from the text read, in memory: never from the path again (a pipe
    // would be empty by now, and another file could stand in its place), and
    // with no copy in a temporary folder, which a process may not have.
    suite_configuration::IniValues ini = suite_configuration::parseIniText(
        std::string(file.text.constData(), static_cast<std::size_t>(file.text.size())));
    if (!ini.parsed) {
        if (reason)
            *reason = path + " is not a well-formed INI file: " + ini.error;
        if (failure)
            *failure = NOT_A_CONFIGURATION;
        return false;
    }
    std::map<std::string, std::string>& loaded = ini.values;
    std::lock_guard<std::mutex> lock(m_mutex);
    for (auto& entry : loaded)
        m_values[entry.first] = std::move(entry.second);
    return true;
}
