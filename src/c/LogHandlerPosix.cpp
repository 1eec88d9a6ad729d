// The log handler's removal on POSIX systems: at dlclose() and at exit,
// before the suite library goes.
#include "LogHandler.h"

namespace {

struct HandlerRemoval {
    ~HandlerRemoval() { oskaval_c::removeHandlerOnUnload(); }
} g_handlerRemoval;

}  // namespace
