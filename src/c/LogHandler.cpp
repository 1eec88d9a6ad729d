// The C interface's log handler: the suite logger's sink, calling a C
// function with UTF-8 lines, and taken out again when the library unloads.
#include "oskaval_c.h"

#include "NarrowText.h"
#include "ResultGuard.h"

#include <Logger.h>

#include <atomic>

#ifdef _WIN32
#  include <windows.h>
#endif

namespace {

// Whether the suite's sink was last set by this library to a handler: its
// code lives here, so it must not stay behind when the library unloads.
std::atomic<bool> g_handlerInstalled{false};

void removeHandlerOnUnload() noexcept
{
    if (!g_handlerInstalled.load())
        return;
    try {
        Logger::getDefaultInstance()->setSink(nullptr);
    } catch (...) {
        // An empty sink allocates nothing; only the logger's lock could
        // fail, and an unload has no caller to tell.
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
extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID reserved)
{
    if (reason == DLL_PROCESS_DETACH && reserved == nullptr)
        removeHandlerOnUnload();
    return TRUE;
}
#endif

extern "C" int OSKAVAL_C_CALL oskaval_set_log_handler(oskaval_log_handler handler, void* context)
{
    return oskaval_c::guarded([&]() -> int {
        Logger* logger = Logger::getDefaultInstance();
        if (handler == nullptr) {
            logger->setSink(nullptr);
            g_handlerInstalled.store(false);
        } else {
            logger->setSink([handler, context](const std::string& line) {
                const std::string text = oskaval_c::utf8FromNarrow(line);
                handler(text.c_str(), context);
            });
            g_handlerInstalled.store(true);
        }
        return OSKAVAL_SUCCESS;
    });
}
