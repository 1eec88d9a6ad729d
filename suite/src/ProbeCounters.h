// ProbeCounters.h - the suite's own call counters behind SuiteProbe.h.
//
// Each entry point of the suite bumps its counter with a relaxed increment;
// the counters are plain process-wide atomics with constant initialisation,
// so counting needs no set-up at load time.
#pragma once

#include <IXMLTool.h>
#include <SuiteProbe.h>

#include <atomic>

namespace suite_probe::detail {

extern std::atomic<long> loggerInstanceCalls;
extern std::atomic<long> logErrorCalls;
extern std::atomic<long> configurationInstanceCalls;
extern std::atomic<int> lastConfigurationScope;
extern std::atomic<long> configurationLookups;
extern std::atomic<long> toolsCreated;

inline void bump(std::atomic<long>& counter) { counter.fetch_add(1, std::memory_order_relaxed); }

// Returns true and sets `tool` when a test has replaced the factory; the
// replacement runs outside any lock and its exceptions pass to the caller.
bool createWithOverride(const std::string& document, const boost::any& options, IXMLTool*& tool);

// Runs the configuration fault a test has set, if any; passes on what it
// throws.
void runConfigurationFault();

}  // namespace suite_probe::detail
