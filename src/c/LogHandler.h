// LogHandler.h - the removal of the C interface's log handler when the
// library unloads (LogHandler.cpp), which each system's half calls where
// that system unloads a library: on POSIX systems from a static object's
// destructor (LogHandlerPosix.cpp), on Windows from DllMain
// (LogHandlerWindows.cpp).
//
// Private to src/c/LogHandler*.cpp. Threads: the one that unloads the
// library.
#pragma once

namespace oskaval_c {

// Takes the suite logger's sink out when it is still the one this library
// set; does nothing when the library set none since it was loaded. Throws
// nothing.
void removeHandlerOnUnload() noexcept;

}  // namespace oskaval_c
