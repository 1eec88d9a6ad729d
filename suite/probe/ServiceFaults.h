// ServiceFaults.h - lets a test make the suite's configuration service fail.
//
// A test needs a failing service to show that the failure reaches whoever
// called the library. The header is not installed: hosts never see it.
//
// Threads: may be called from any thread; the fault runs on the thread that
// asks for a value.
#pragma once

#include "SuiteExport.h"

#include <functional>

namespace suite_probe {

// Runs `fault` at the start of every ConfigurationManager::getValue() until
// called with an empty function; whatever `fault` throws leaves getValue().
// Returns nothing.
SUITE_API void setConfigurationFault(std::function<void()> fault);

}  // namespace suite_probe
