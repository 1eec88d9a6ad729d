// The kernel objects and TLS slots that the runtime linked into OskavalC.dll
// makes for itself, given back when FreeLibrary takes the DLL out.
//
// The winpthreads linked into the DLL (under libstdc++'s std::mutex, emutls
// and the unwinder's locks) makes an event the first time one of its
// mutexes is contended, two semaphores for each condition variable, and, for
// each thread that calls it, a record that holds a duplicate of the thread's
// handle and an event, found through a TLS slot it allocates at its first
// use. None of these is released when the DLL unloads: mutexes that live to
// the end (static ones, and the abandoned catalogue's) are never destroyed,
// libstdc++'s std::mutex never destroys its winpthreads mutex, the record of
// the thread that loaded the DLL (and of any thread still running) outlives
// it, and the TLS slot is never freed.
// So every load and free cost a thread handle, an event and a TLS slot (the
// process has 1,088; at the last one winpthreads aborts the host), and each
// cycle with queries on several threads a few more events and semaphores.
//
// The DLL defines the import entries of the functions that make and close
// these objects itself (the linker takes them before the import library's),
// so every call of its own code and of its runtime goes through the ones
// below, which keep a list of what is still open. After the last static
// destructor, when the host frees the DLL (never at process exit, where the
// other threads are gone already), what is left is closed and freed: no call
// into the DLL can be running then, and no code that knows those objects
// stays in the process.
//
// Threads: the lists are guarded by one SRW lock, constant-initialised, so
// a call before any static constructor of the DLL is counted too.
#include "RuntimeHandles.h"

#include <windows.h>

#include <cstdlib>

namespace {

// A growing array of plain values, usually a few dozen.
template <class Value>
struct OpenList {
    Value* values;
    std::size_t count;
    std::size_t capacity;

    void add(Value value) noexcept
    {
        if (count == capacity) {
            const std::size_t grown = capacity == 0 ? 32 : 2 * capacity;
            void* moved = std::realloc(values, grown * sizeof(Value));
            if (moved == nullptr)
                return;  // not kept: the object stays open, as it would without the list
            values = static_cast<Value*>(moved);
            capacity = grown;
        }
        values[count++] = value;
    }
    void remove(Value value) noexcept
    {
        for (std::size_t i = count; i > 0; --i)
            if (values[i - 1] == value) {
                values[i - 1] = values[--count];
                return;
            }
    }
};

SRWLOCK g_lock = SRWLOCK_INIT;
OpenList<HANDLE> g_handles;
OpenList<DWORD> g_slots;
bool g_freedByHost = false;

class Locked {
public:
    Locked() noexcept { AcquireSRWLockExclusive(&g_lock); }
    ~Locked() { ReleaseSRWLockExclusive(&g_lock); }
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;
};

// Kernel32's own functions, for the ones this file stands in for; looked up
// on each call, for a function-local static would take the runtime's locks,
// which call these.
template <class Function>
Function kernel32(const char* name) noexcept
{
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), name)));
}

using CloseHandleFunction = BOOL(WINAPI*)(HANDLE);
using DuplicateHandleFunction = BOOL(WINAPI*)(HANDLE, HANDLE, HANDLE, LPHANDLE, DWORD, BOOL, DWORD);
using TlsAllocFunction = DWORD(WINAPI*)();
using TlsFreeFunction = BOOL(WINAPI*)(DWORD);

BOOL WINAPI closeHandle(HANDLE handle)
{
    {
        Locked locked;
        g_handles.remove(handle);
    }
    return kernel32<CloseHandleFunction>("CloseHandle")(handle);
}

HANDLE kept(HANDLE handle) noexcept
{
    if (handle != nullptr) {
        Locked locked;
        g_handles.add(handle);
    }
    return handle;
}

// The Ex forms make the same objects and are not stood in for.
HANDLE WINAPI createEventA(LPSECURITY_ATTRIBUTES security, BOOL manualReset, BOOL initialState, LPCSTR name)
{
    const DWORD flags = (manualReset ? CREATE_EVENT_MANUAL_RESET : 0) | (initialState ? CREATE_EVENT_INITIAL_SET : 0);
    return kept(CreateEventExA(security, name, flags, EVENT_ALL_ACCESS));
}

HANDLE WINAPI createSemaphoreA(LPSECURITY_ATTRIBUTES security, LONG initial, LONG maximum, LPCSTR name)
{
    return kept(CreateSemaphoreExA(security, initial, maximum, name, 0, SEMAPHORE_ALL_ACCESS));
}

bool isThisProcess(HANDLE process) noexcept
{
    return process == GetCurrentProcess() || GetProcessId(process) == GetCurrentProcessId();
}

BOOL WINAPI duplicateHandle(HANDLE sourceProcess, HANDLE source, HANDLE targetProcess, LPHANDLE target, DWORD access,
                            BOOL inherit, DWORD options)
{
    const auto real = kernel32<DuplicateHandleFunction>("DuplicateHandle");
    const BOOL done = real(sourceProcess, source, targetProcess, target, access, inherit, options);
    if (done) {
        Locked locked;
        if ((options & DUPLICATE_CLOSE_SOURCE) != 0 && isThisProcess(sourceProcess))
            g_handles.remove(source);
        if (target != nullptr && isThisProcess(targetProcess))
            g_handles.add(*target);
    }
    return done;
}

DWORD WINAPI tlsAlloc()
{
    const DWORD slot = kernel32<TlsAllocFunction>("TlsAlloc")();
    if (slot != TLS_OUT_OF_INDEXES) {
        Locked locked;
        g_slots.add(slot);
    }
    return slot;
}

BOOL WINAPI tlsFree(DWORD slot)
{
    {
        Locked locked;
        g_slots.remove(slot);
    }
    return kernel32<TlsFreeFunction>("TlsFree")(slot);
}

// Closes and frees what is still open, when the host frees the DLL.
void releaseAtUnload()
{
    if (!g_freedByHost)
        return;
    const auto closeHandleOf = kernel32<CloseHandleFunction>("CloseHandle");
    const auto freeSlot = kernel32<TlsFreeFunction>("TlsFree");
    Locked locked;
    for (std::size_t i = 0; i < g_handles.count; ++i)
        closeHandleOf(g_handles.values[i]);
    for (std::size_t i = 0; i < g_slots.count; ++i)
        freeSlot(g_slots.values[i]);
    std::free(g_handles.values);
    std::free(g_slots.values);
    g_handles = {};
    g_slots = {};
}

// Registered before the DLL's static objects are constructed (beside
// FrameRegistration.cpp's, whose destructor makes none of these objects), so
// it runs after every static destructor: exit routines run in reverse.
struct ReleaseRegistration {
    ReleaseRegistration() { std::atexit(releaseAtUnload); }
} registration __attribute__((init_priority(101)));

}  // namespace

// The import entries the DLL's own code and runtime call through, by the
// names the import library gives them: decorated __stdcall names on x86
// (__imp__CreateEventA@16), plain ones on x64 (__imp_CreateEventA).
#if defined(_WIN64)
#define OSKAVAL_IMPORT_ENTRY(name, argumentBytes) "__imp_" #name
#else
#define OSKAVAL_IMPORT_ENTRY(name, argumentBytes) "__imp__" #name "@" #argumentBytes
#endif
extern "C" {
extern const decltype(&closeHandle) oskaval_imp_CloseHandle __asm__(OSKAVAL_IMPORT_ENTRY(CloseHandle, 4));
const decltype(&closeHandle) oskaval_imp_CloseHandle = closeHandle;
extern const decltype(&createEventA) oskaval_imp_CreateEventA __asm__(OSKAVAL_IMPORT_ENTRY(CreateEventA, 16));
const decltype(&createEventA) oskaval_imp_CreateEventA = createEventA;
extern const decltype(&createSemaphoreA) oskaval_imp_CreateSemaphoreA __asm__(OSKAVAL_IMPORT_ENTRY(CreateSemaphoreA,
                                                                                                   16));
const decltype(&createSemaphoreA) oskaval_imp_CreateSemaphoreA = createSemaphoreA;
extern const decltype(&duplicateHandle) oskaval_imp_DuplicateHandle __asm__(OSKAVAL_IMPORT_ENTRY(DuplicateHandle, 28));
const decltype(&duplicateHandle) oskaval_imp_DuplicateHandle = duplicateHandle;
extern const decltype(&tlsAlloc) oskaval_imp_TlsAlloc __asm__(OSKAVAL_IMPORT_ENTRY(TlsAlloc, 0));
const decltype(&tlsAlloc) oskaval_imp_TlsAlloc = tlsAlloc;
extern const decltype(&tlsFree) oskaval_imp_TlsFree __asm__(OSKAVAL_IMPORT_ENTRY(TlsFree, 4));
const decltype(&tlsFree) oskaval_imp_TlsFree = tlsFree;
}
#undef OSKAVAL_IMPORT_ENTRY

namespace oskaval_c {

void noteProcessDetach(bool freedByHost) noexcept { g_freedByHost = freedByHost; }

}  // namespace oskaval_c
