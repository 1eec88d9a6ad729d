// SuiteProbe.h - counters of calls into the host services, for tests.
//
// The suite counts how often its entry points are asked, so that a test can
// tell whether a library touched them (for example while it is loaded and
// unloaded). Counting costs one relaxed atomic increment per call.
//
// Test hooks only: these functions exist in the test variant of the suite
// library (target oskaval_suite_probe), which only the project's tests link.
// The installed library and headers have none of them.
//
// Threads: all functions may be called from any thread at once.
#pragma once

#include "SuiteExport.h"

#include <boost/any.hpp>

#include <functional>
#include <string>

class IXMLTool;

namespace suite_probe {

struct Counts {
    long loggerInstanceCalls = 0;         // Logger::getDefaultInstance()
    long logErrorCalls = 0;               // Logger::logError() on the default logger
    long configurationInstanceCalls = 0;  // ConfigurationManager::getDefaultInstance()
    int lastConfigurationScope = -1;      // the scope value of the latest such call
    long configurationLookups = 0;        // ConfigurationManager::getValue()
    long toolsCreated = 0;                // bootStrapCreate() calls that returned a tool
};

// Returns the counts so far.
SUITE_API Counts counts();

// Sets every count back to its starting value.
SUITE_API void resetCounts();

// Replaces what bootStrapCreate() does with `factory` until it is called with
// an empty function. For tests that need a tool of their own.
using ToolFactory = std::function<IXMLTool*(const std::string&, const boost::any&)>;
SUITE_API void setToolFactory(ToolFactory factory);

// The configuration's removals, which only tests need: removes `key` and
// returns true when it was set; removes every value.
SUITE_API bool removeConfigurationValue(const std::string& key);
SUITE_API void clearConfiguration();

// Returns the whole line the logger writes to standard error for `line`:
// timestamp (UTC, ISO 8601 with milliseconds), "ERROR", the escaped line, a
// line feed.
SUITE_API std::string formatDefaultLine(const std::string& line);

}  // namespace suite_probe
