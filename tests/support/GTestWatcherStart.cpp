// GTestWatcherStart.cpp - starts GoogleTest's thread-local watcher for the
// main thread at load, and waits until that thread runs, in every Windows
// test program.
//
// On Windows GoogleTest keeps its thread-local values (SCOPED_TRACE's stack,
// the per-thread result reporter) in a registry that starts one watcher
// thread per thread on that thread's first use. In a test program whose
// tests take a millisecond, the first SCOPED_TRACE starts it a moment before
// the process ends; Wine then ends the process while the new thread is still
// being set up on its Unix side, and now and then the whole process dies of
// a segmentation fault after every test passed. Starting the watcher here and
// waiting for the loader to announce the thread (its DLL_THREAD_ATTACH, which
// comes after that set-up) leaves no thread being born at exit.
//
// Compiled into each Windows test program (tests/CMakeLists.txt), not into a
// library: the TLS callback must be part of the program image.
#include <gtest/gtest.h>

#include <windows.h>

namespace {

HANDLE g_threadStarted = nullptr;

void NTAPI onThreadEvent(PVOID, DWORD reason, PVOID)
{
    if (reason == DLL_THREAD_ATTACH && g_threadStarted)
        SetEvent(g_threadStarted);
}

struct WatcherStart {
    WatcherStart()
    {
        g_threadStarted = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        {
            // The first thread-local use of this thread starts its watcher.
            testing::ScopedTrace first(__FILE__, __LINE__, "");
        }
        // Any thread that attaches will do: the watcher is the only one the
        // program has started by now. Five seconds bound a wait that should
        // take a millisecond; the program runs on either way.
        if (g_threadStarted)
            WaitForSingleObject(g_threadStarted, 5000);
    }
};

const WatcherStart watcherStart;

}  // namespace

// The loader calls the program's TLS callbacks for every thread it starts;
// MinGW-w64's start-up code collects those in the .CRT$XL? sections.
extern "C" {
__attribute__((section(".CRT$XLY"), used)) const PIMAGE_TLS_CALLBACK oskavalGTestThreadCallback = onThreadEvent;
}
