// LoadedLibrary.h - the C interface's library loaded at run time, as a
// host that does not link it loads it (the header for its types only): LoadLibrary on Windows, dlopen
// elsewhere; freed when the object ends.
//
// Threads: one object belongs to one thread; the loader itself may be used
// from any.
#pragma once

#include <oskaval_c.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace c_host {

// The library, loaded for the life of the object.
class LoadedLibrary {
public:
    LoadedLibrary()
    {
#ifdef _WIN32
        m_handle = LoadLibraryA(OSKAVAL_C_LIBRARY_FILE);
#else
        m_handle = dlopen(OSKAVAL_C_LIBRARY_FILE, RTLD_NOW | RTLD_LOCAL);
#endif
    }
    ~LoadedLibrary()
    {
        if (m_handle == nullptr)
            return;
#ifdef _WIN32
        FreeLibrary(static_cast<HMODULE>(m_handle));
#else
        dlclose(m_handle);
#endif
    }
    LoadedLibrary(const LoadedLibrary&) = delete;
    LoadedLibrary& operator=(const LoadedLibrary&) = delete;

    bool loaded() const { return m_handle != nullptr; }

    // The exported function `name` as a `Function`; null when it is missing.
    template <class Function>
    Function function(const char* name) const
    {
#ifdef _WIN32
        // Through the type that matches every function type: FARPROC's own
        // differs from each export's.
        return reinterpret_cast<Function>(
            reinterpret_cast<void (*)()>(GetProcAddress(static_cast<HMODULE>(m_handle), name)));
#else
        return reinterpret_cast<Function>(dlsym(m_handle, name));
#endif
    }

private:
    void* m_handle;
};

// The types of the interface's functions, for the addresses looked up.
using SetVarPath = decltype(&oskaval_set_var_path);
using Lookup = decltype(&oskaval_lookup);
using SetLogHandler = decltype(&oskaval_set_log_handler);

// Returns true when the library is in the process, loaded by anyone.
inline bool libraryIsLoaded()
{
#ifdef _WIN32
    return GetModuleHandleA(OSKAVAL_C_LIBRARY_FILE) != nullptr;
#else
    void* handle = dlopen(OSKAVAL_C_LIBRARY_FILE, RTLD_NOW | RTLD_NOLOAD);
    if (handle != nullptr)
        dlclose(handle);
    return handle != nullptr;
#endif
}

}  // namespace c_host
