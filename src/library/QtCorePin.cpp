// Keeps QtCore loaded for the rest of the process once Oskaval.dll is
// loaded. QtCore does not survive being unloaded while the process goes on:
// a host that loaded and freed a plug-in linking Oskaval.dll (and so QtCore)
// crashed within a few cycles in frees inside QtCore, and its handles grew
// with every cycle. QtCore is what this library pulls into a host, so the
// library pins it: the loader then never unloads QtCore, nor the runtime
// DLLs it imports. Oskaval.dll itself, the suite's DLL and expat still
// unload as before.
//
// Built into Oskaval.dll only; its static initialiser runs during process
// attach, under the loader lock, where GetModuleHandleEx may be called.
#include <QtGlobal>

#include <windows.h>

namespace {

struct QtCorePin {
    QtCorePin()
    {
        // The module that holds qVersion() is QtCore's DLL, whatever it is
        // named. Should pinning fail, the library works as before and only
        // unloading QtCore stays unsafe: nothing to report at load.
        HMODULE module = nullptr;
        GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                           reinterpret_cast<LPCWSTR>(&qVersion), &module);
    }
};

const QtCorePin pin;

}  // namespace
