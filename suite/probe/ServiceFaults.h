// ServiceFaults.h - lets a test make the suite's configuration service fail.
//
// A test needs a failing service to show that the failure reaches whoever
// called the library. Like SuiteProbe.h, a hook of the suite library's test
// variant only: the installed library has none.
//
// Threads: may be called from any thread; the fault runs on the thread that
// asks for a value.
#pragma once

#include "SuiteExport.h"

#include <functional>

namespace suite_probe {

// Runs `fault` at the start of every ConfigurationManager::getValue() until
// called with an empty function; whatever `fault` throws leaves getValue().
SUITE_API void setConfigurationFault(std::function<void()> fault);

}  // namespace suite_probe
