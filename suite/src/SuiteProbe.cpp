#include "ProbeCounters.h"
#include "ServiceFaults.h"

#include <memory>
#include <mutex>

namespace suite_probe {
namespace detail {

std::atomic<long> loggerInstanceCalls{0};
std::atomic<long> logErrorCalls{0};
std::atomic<long> configurationInstanceCalls{0};
std::atomic<int> lastConfigurationScope{-1};
std::atomic<long> configurationLookups{0};
std::atomic<long> toolsCreated{0};

namespace {
std::atomic<bool> g_hasOverride{false};
std::mutex g_overrideMutex;
std::shared_ptr<const ToolFactory> g_override;
std::atomic<bool> g_hasConfigurationFault{false};
std::shared_ptr<const std::function<void()>> g_configurationFault;
}  // namespace

void runConfigurationFault()
{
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

bool createWithOverride(const std::string& document, const boost::any& options, IXMLTool*& tool)
{
    // The common case, no override, costs one atomic load.
    if (!g_hasOverride.load(std::memory_order_acquire))
        return false;
    std::shared_ptr<const ToolFactory> factory;
    {
        std::lock_guard<std::mutex> lock(g_overrideMutex);
        factory = g_override;
    }
    if (!factory)
        return false;
    tool = (*factory)(document, options);
    return true;
}

}  // namespace detail

Counts counts()
{
    using namespace detail;
    Counts c;
    c.loggerInstanceCalls = loggerInstanceCalls.load();
    c.logErrorCalls = logErrorCalls.load();
    c.configurationInstanceCalls = configurationInstanceCalls.load();
    c.lastConfigurationScope = lastConfigurationScope.load();
    c.configurationLookups = configurationLookups.load();
    c.toolsCreated = toolsCreated.load();
    return c;
}

void resetCounts()
{
    using namespace detail;
    loggerInstanceCalls = 0;
    logErrorCalls = 0;
    configurationInstanceCalls = 0;
    lastConfigurationScope = -1;
    configurationLookups = 0;
    toolsCreated = 0;
}

void setToolFactory(ToolFactory factory)
{
    using namespace detail;
    std::lock_guard<std::mutex> lock(g_overrideMutex);
    if (factory) {
        g_override = std::make_shared<const ToolFactory>(std::move(factory));
        g_hasOverride.store(true, std::memory_order_release);
    } else {
        g_override.reset();
        g_hasOverride.store(false, std::memory_order_release);
    }
}

void setConfigurationFault(std::function<void()> fault)
{
    using namespace detail;
    std::lock_guard<std::mutex> lock(g_overrideMutex);
    if (fault)
        g_configurationFault = std::make_shared<const std::function<void()>>(std::move(fault));
    else
        g_configurationFault.reset();
    g_hasConfigurationFault.store(static_cast<bool>(g_configurationFault), std::memory_order_release);
}

}  // namespace suite_probe
