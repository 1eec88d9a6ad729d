// AlarmInsideLoad.h - what the exit cases do inside the loading of a
// document, within the catalogue's step: raise a signal on the main thread,
// at a point that is not inside the allocator (a timer's signal may land
// there, and exit() from it would then wait for the allocator's lock), or
// hold the first thread that loads there. Through the suite's test hook for
// the serializer's factory, which then makes no tool (it throws): the
// documents fail to bind.
//
// Threads: call one of them once, from the main thread.
#pragma once

#include <atomic>

// From the main thread's 21st document on, the factory raises `signal` on it
// (whose handler is meant to end the process).
void raiseInsideLoadOnMainThread(int signal);

// Holds the first document's load there until `released`, setting `held`
// once it is held; then prints "step ended" (with write(), on standard
// output) before the load goes on.
void holdFirstLoad(std::atomic<bool>& held, std::atomic<bool>& released);
