// ProcessCounts.h - what a host that loads and frees a DLL many times reads
// back to see that nothing stays behind: the process's open handles and its
// first free TLS slot.
//
// Threads: both read the whole process; a test reads them while no other
// thread of its own runs.
#pragma once

#include <windows.h>

#include <cstdint>

namespace windows_host {

// The process's open handles, counted by asking after each handle value in
// turn: Wine answers GetProcessHandleCount with 0. Handle values are
// multiples of 4, and a test process holds far fewer than 65,536.
inline DWORD handleCount()
{
    DWORD open = 0;
    DWORD flags = 0;
    for (std::uintptr_t value = 4; value < 4 * 65536; value += 4)
        if (GetHandleInformation(reinterpret_cast<HANDLE>(value), &flags))
            ++open;
    return open;
}

// The lowest TLS slot nobody holds (TlsAlloc hands out the lowest): a DLL
// that keeps a slot after it is freed raises it by one each cycle, and the
// process has no more than 1,088.
inline DWORD firstFreeTlsSlot()
{
    const DWORD slot = TlsAlloc();
    if (slot != TLS_OUT_OF_INDEXES)
        TlsFree(slot);
    return slot;
}

}  // namespace windows_host
