// The C interface's log handler: the suite logger's sink, calling a C
// function with UTF-8 lines, and taken out again when the library unloads
// if it is still the logger's sink.
#include "oskaval_c.h"

#include "NarrowText.h"
#include "ResultGuard.h"

#include <Logger.h>

#include <atomic>

#ifdef _WIN32
#include <windows.h>
#endif
#ifdef __MINGW32__
#include "RuntimeHandles.h"
#endif

namespace {

// The owner this library's handlers are set for: the suite's sink is taken
// out at unload only while it is still one of them (its code lives here),
// never a sink that a C++ module of the process has set since.
const char g_owner = 0;

// Whether this library has set a handler since it was loaded: when it has
// not, unloading does not even ask for the logger.
std::atomic<bool> g_handlerSet{false};

void removeHandlerOnUnload() noexcept
{
    if (!g_handlerSet.load())
        return;
    try {
        Logger::getDefaultInstance()->removeSink(&g_owner);
    } catch (...) {
        // Only the logger's lock could fail, and an unload has no caller to
        // tell.
    }
}

#ifndef _WIN32
// On POSIX systems at dlclose() and at exit, before the suite library goes.
struct HandlerRemoval {
    ~HandlerRemoval() { removeHandlerOnUnload(); }
} g_handlerRemoval;
#endif

}  // namespace

#ifdef _WIN32
// On Windows at FreeLibrary() only: at process exit the other threads are
// already gone, and one of them may have held the logger's lock.
// DllMain runs before the static destructors, so the runtime's objects are
// only marked for release here (RuntimeHandles.cpp).
extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID reserved)
{
    if (reason == DLL_PROCESS_DETACH) {
        if (reserved == nullptr)
            removeHandlerOnUnload();
#ifdef __MINGW32__
        oskaval_c::noteProcessDetach(reserved == nullptr);
#endif
    }
    return TRUE;
}
#endif

extern "C" int OSKAVAL_C_CALL oskaval_set_log_handler(oskaval_log_handler handler, void* context)
{
    return oskaval_c::guarded([&]() -> int {
        Logger* logger = Logger::getDefaultInstance();
        if (handler == nullptr) {
            logger->setSink(nullptr);
        } else {
            logger->setSink(
                [handler, context](const std::string& line) {
                    const std::string text = oskaval_c::utf8FromNarrow(line);
                    handler(text.c_str(), context);
                },
                &g_owner);
            g_handlerSet.store(true);
        }
        return OSKAVAL_SUCCESS;
    });
}
