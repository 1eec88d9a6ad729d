// The log handler's removal on Windows: at FreeLibrary() only.
#include "LogHandler.h"

#include <windows.h>
#ifdef __MINGW32__
#include "RuntimeHandles.h"
#endif

// At FreeLibrary() only: at process exit the other threads are already gone,
// and one of them may have held the logger's lock. DllMain runs before the
// static destructors, so the runtime's objects are only marked for release
// here (RuntimeHandles.cpp).
extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID reserved)
{
    if (reason == DLL_PROCESS_DETACH) {
        if (reserved == nullptr)
            oskaval_c::removeHandlerOnUnload();
#ifdef __MINGW32__
        oskaval_c::noteProcessDetach(reserved == nullptr);
#endif
    }
    return TRUE;
}
