// MisnamedRule.h - the lookup rule that misnamedWarning()
// (DocumentWarnings.cpp) reuses for every document its thread checks.
//
// On POSIX systems the thread keeps one rule, held by a pointer that is
// trivially destroyed: exit() destroys the main thread's thread_local
// objects before the exit handlers run, and a handler may still check a
// document (through the C interface); after the owner freed it, each check
// makes a rule of its own. MinGW-w64 frees the storage of thread_local
// objects before their destructors run: on Windows each check makes its
// own.
//
// Private to src/catalogue/DocumentWarnings.cpp and MisnamedRule*.cpp.
// Ownership: the thread's rule is the thread's. Threads: any; each has its
// own.
#pragma once

#include "Identifier.h"

namespace oskaval {

// Returns the calling thread's rule, made on its first call; nullptr where
// the thread keeps none (on Windows, and once the thread's rule has been
// freed at its end). Throws std::bad_alloc.
LookupRule* threadMisnamedRule();

}  // namespace oskaval
