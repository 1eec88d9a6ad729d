// ProbeHooks.h - where the suite's entry points meet the tests' probes.
//
// Logger, ConfigurationManager and bootStrapCreate() call these hooks. In the
// test variant of the suite library (built with OSKAVAL_SUITE_PROBES, see
// suite/CMakeLists.txt) they count the calls and run what a test set through
// the probe headers; in the library that is installed they are empty inline
// functions, so that it carries neither the hooks nor their state.
//
// Threads: every hook may be called from any thread at once.
#pragma once

#include <boost/any.hpp>

#include <string>

class IXMLTool;

namespace suite_probe::hook {

#if defined(OSKAVAL_SUITE_PROBES)

// Count one call of Logger::getDefaultInstance() or of the default logger's
// logError().
void loggerInstance();
void logError();

// Counts one ConfigurationManager::getDefaultInstance() call with `scope`.
void configurationInstance(int scope);

// Counts one ConfigurationManager::getValue() call, then runs the fault a
// test has set, if any; passes on what it throws.
void configurationLookup();

// Returns true and sets `tool` when a test has replaced the serializer's
// factory; the replacement runs outside any lock and its exceptions pass to
// the caller. Returns false otherwise.
bool createTool(const std::string& document, const boost::any& options, IXMLTool*& tool);

// Counts one tool that bootStrapCreate() made itself.
void toolCreated();

#else

inline void loggerInstance() {}
inline void logError() {}
inline void configurationInstance(int) {}
inline void configurationLookup() {}
inline bool createTool(const std::string&, const boost::any&, IXMLTool*&) { return false; }
inline void toolCreated() {}

#endif

}  // namespace suite_probe::hook
