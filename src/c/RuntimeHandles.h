// RuntimeHandles.h - what OskavalC.dll on Windows gives back of its
// runtime's kernel objects and TLS slots when a host frees it
// (RuntimeHandles.cpp).
//
// Threads: called from DllMain only, under the loader lock.
#pragma once

namespace oskaval_c {

// Tells the release after the last static destructor whether the host is
// freeing the DLL (true: what is still open is closed then) or the process
// is ending (false: nothing is touched).
void noteProcessDetach(bool freedByHost) noexcept;

}  // namespace oskaval_c
