// AlarmInsideLoad.h - a signal raised on the main thread while it loads a
// document, inside the catalogue's step, at a point that is not inside the
// allocator (a timer's signal may land there, and exit() from it would then
// wait for the allocator's lock). Through the suite's test hook for the
// serializer's factory, which then makes no tool (it throws): the documents
// fail to bind.
//
// Threads: call once, from the main thread.
#pragma once

// From the main thread's 21st document on, the factory raises `signal` on it
// (whose handler is meant to end the process).
void raiseInsideLoadOnMainThread(int signal);
