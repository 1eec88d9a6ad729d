// The tests' hooks of the suite: built into the test variant of the library
// only (see ProbeHooks.h).
#include "ProbeHooks.h"

#include "ServiceFaults.h"
#include "SuiteProbe.h"

#include <ConfigurationManager.h>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace suite_probe {
namespace {

// Process-wide atomics with constant initialisation: counting needs no set-up
// at load time, and a count costs one relaxed increment.
std::atomic<long> g_loggerInstanceCalls{0};
std::atomic<long> g_logErrorCalls{0};
std::atomic<long> g_configurationInstanceCalls{0};
std::atomic<int> g_lastConfigurationScope{-1};
std::atomic<long> g_configurationLookups{0};
std::atomic<long> g_toolsCreated{0};

void bump(std::atomic<long>& counter) { counter.fetch_add(1, std::memory_order_relaxed); }

std::mutex g_overrideMutex;
std::atomic<bool> g_hasToolFactory{false};
std::shared_ptr<const ToolFactory> g_toolFactory;
std::atomic<bool> g_hasConfigurationFault{false};
std::shared_ptr<const std::function<void()>> g_configurationFault;

}  // namespace

namespace hook {

void loggerInstance() { bump(g_loggerInstanceCalls); }

void logError() { bump(g_logErrorCalls); }

void configurationInstance(int scope)
{
    bump(g_configurationInstanceCalls);
    g_lastConfigurationScope.store(scope, std::memory_order_relaxed);
}

void configurationLookup()
{
    bump(g_configurationLookups);
    if (!g_hasConfigurationFault.load(std::memory_order_acquire))
        return;
    std::shared_ptr<const std::function<void()>> fault;
    {
        std::lock_guard<std::mutex> lock(g_overrideMutex);
        fault = g_configurationFault;
    }
    if (fault)
        (*fault)();
}

bool createTool(const std::string& document, const boost::any& options, IXMLTool*& tool)
{
    // The common case, no override, costs one atomic load.
    if (!g_hasToolFactory.load(std::memory_order_acquire))
        return false;
    std::shared_ptr<const ToolFactory> factory;
    {
        std::lock_guard<std::mutex> lock(g_overrideMutex);
        factory = g_toolFactory;
    }
    if (!factory)
        return false;
    tool = (*factory)(document, options);
    return true;
}

void toolCreated() { bump(g_toolsCreated); }

}  // namespace hook

Counts counts()
{
    Counts c;
    c.loggerInstanceCalls = g_loggerInstanceCalls.load();
    c.logErrorCalls = g_logErrorCalls.load();
    c.configurationInstanceCalls = g_configurationInstanceCalls.load();
    c.lastConfigurationScope = g_lastConfigurationScope.load();
    c.configurationLookups = g_configurationLookups.load();
    c.toolsCreated = g_toolsCreated.load();
    return c;
}

void resetCounts()
{
    g_loggerInstanceCalls = 0;
    g_logErrorCalls = 0;
    g_configurationInstanceCalls = 0;
    g_lastConfigurationScope = -1;
    g_configurationLookups = 0;
    g_toolsCreated = 0;
}

void setToolFactory(ToolFactory factory)
{
    std::lock_guard<std::mutex> lock(g_overrideMutex);
    if (factory)
        g_toolFactory = std::make_shared<const ToolFactory>(std::move(factory));
    else
        g_toolFactory.reset();
    g_hasToolFactory.store(static_cast<bool>(g_toolFactory), std::memory_order_release);
}

void setConfigurationFault(std::function<void()> fault)
{
    std::lock_guard<std::mutex> lock(g_overrideMutex);
    if (fault)
        g_configurationFault = std::make_shared<const std::function<void()>>(std::move(fault));
    else
        g_configurationFault.reset();
    g_hasConfigurationFault.store(static_cast<bool>(g_configurationFault), std::memory_order_release);
}

namespace {

// The configuration's values and their lock, reached from here without a
// word in the installed header: the access rules do not apply to the names
// in an explicit instantiation, so Reach<Key, &Class::member> compiles for a
// private member, and the friend it defines hands the member's address over.
template <class Key, typename Key::Type member>
struct Reach {
    friend typename Key::Type reach(Key) { return member; }
};
struct ValuesKey {
    using Type = std::map<std::string, std::string> ConfigurationManager::*;
    friend Type reach(ValuesKey);
};
struct MutexKey {
    using Type = std::mutex ConfigurationManager::*;
    friend Type reach(MutexKey);
};
template struct Reach<ValuesKey, &ConfigurationManager::m_values>;
template struct Reach<MutexKey, &ConfigurationManager::m_mutex>;

ConfigurationManager& configuration()
{
    return *ConfigurationManager::getDefaultInstance(ConfigurationManager::DEFAULT_SCOPE);
}

}  // namespace

bool removeConfigurationValue(const std::string& key)
{
    ConfigurationManager& c = configuration();
    std::lock_guard<std::mutex> lock(c.*reach(MutexKey{}));
    return (c.*reach(ValuesKey{})).erase(key) != 0;
}

void clearConfiguration()
{
    ConfigurationManager& c = configuration();
    std::lock_guard<std::mutex> lock(c.*reach(MutexKey{}));
    (c.*reach(ValuesKey{})).clear();
}

}  // namespace suite_probe
