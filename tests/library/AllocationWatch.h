// AllocationWatch.h - sees every allocation and release of the test program.
//
// The program that links AllocationWatch.cpp replaces the global operator new
// and operator delete. Libraries it loads afterwards bind to those
// replacements, so the program can tell whether a pointer that a library
// allocated was ever freed, and how many allocations happened in a stretch of
// time. Recording and watching are process-wide.
//
// Threads: every function may be called from any thread; the counters are
// atomics, the recording buffer is filled with one atomic slot index.
#pragma once

#include <cstddef>

namespace allocation_watch {

// Returns how many times the global operator new (any non-aligned form) has
// returned memory since the program started.
long allocationCount();

// Returns how many bytes that operator new handed out are not yet released
// (as malloc counts them, its rounding included).
long long liveBytes();

// Starts keeping the pointers that operator new hands out (up to a fixed
// number; later ones are counted but not kept), forgetting earlier ones.
void startRecording();

// Stops keeping pointers.
void stopRecording();

// Returns true when `pointer` was handed out by operator new while recording.
bool wasRecorded(const void* pointer);

// Watches `pointer`: from now on, operator delete on it is noted.
void watchRelease(const void* pointer);

// Returns true when the watched pointer has been passed to operator delete
// since watchRelease().
bool watchedReleased();

}  // namespace allocation_watch
