// Registers OskavalC.dll's unwind tables with the GCC runtime linked into it.
//
// OskavalC.dll carries its own copy of the GCC runtime (it is linked with
// -static), and that copy's unwinder finds a frame only in tables registered
// with it. MinGW's start-up code (crtbegin.o) registers the DLL's tables with
// libgcc_s_dw2-1.dll instead whenever a DLL of that name is loaded already,
// which is the case in any host built with MinGW's shared runtime, and not
// at all when that DLL lacks the registration function: every exception the
// catalogue throws inside OskavalC.dll would then end the process. So where
// start-up code registered elsewhere, this registers the whole .eh_frame
// section once more with the unwinder that throws here, and takes it out when
// the DLL unloads.
//
// FrameRegistration.ld defines the section's offset in the image.
// Constructed during process attach, under the loader lock: no other DLL
// loads between start-up code's check and this one.
#include <windows.h>

#include <cstdint>

extern "C" {
// The GCC runtime's registration functions (libgcc's unwind-dw2-fde.h); the
// object is libgcc's private bookkeeping, of which start-up code reserves
// eight pointers too.
void __register_frame_info(const void* begin, void* object);
void* __deregister_frame_info(const void* begin);
// An absolute symbol whose value is the .eh_frame section's offset.
extern const char oskaval_eh_frame_rva[];
extern IMAGE_DOS_HEADER __ImageBase;
}

namespace {

class FrameRegistration {
public:
    FrameRegistration()
    {
        if (GetModuleHandleW(L"libgcc_s_dw2-1.dll") == nullptr)
            return;  // start-up code registered with this DLL's own runtime
        m_begin = reinterpret_cast<const char*>(&__ImageBase) + reinterpret_cast<std::uintptr_t>(oskaval_eh_frame_rva);
        __register_frame_info(m_begin, m_object);
    }
    ~FrameRegistration()
    {
        if (m_begin != nullptr)
            __deregister_frame_info(m_begin);
    }
    FrameRegistration(const FrameRegistration&) = delete;
    FrameRegistration& operator=(const FrameRegistration&) = delete;

private:
    void* m_object[8] = {};
    const char* m_begin = nullptr;
};

// Before any other static object of the DLL, whose constructor might throw.
FrameRegistration registration __attribute__((init_priority(101)));

}  // namespace
