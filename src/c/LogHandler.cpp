// The C interface's log handler: the suite logger's sink, calling a C
// function with UTF-8 lines, and taken out again when the library unloads
// if it is still the logger's sink.
#include "oskaval_c.h"

#include "LogHandler.h"
#include "NarrowText.h"
#include "ResultGuard.h"

#include <Logger.h>

#include <atomic>

namespace {

// The owner this library's handlers are set for: the suite's sink is taken
// out at unload only while it is still one of them (its code lives here),
// never a sink that a C++ module of the process has set since.
const char g_owner = 0;

// Whether this library has set a handler since it was loaded: when it has
// not, unloading does not even ask for the logger.
std::atomic<bool> g_handlerSet{false};

}  // namespace

void oskaval_c::removeHandlerOnUnload() noexcept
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
