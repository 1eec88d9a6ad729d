// A Windows host that loads Oskaval.dll at run time with LoadLibrary, as a
// plug-in host would. The program links the suite's DLL, never Oskaval.dll
// itself, and reaches the library's exports by their mangled names through
// GetProcAddress.
//
// A member function is called through a plain function pointer that takes
// the object as its first argument, declared thiscall: 32-bit MinGW passes
// `this` in ECX, as MSVC does.
//
// Unlike the Linux twin, this host cannot see the library's allocations: on
// Windows each DLL binds operator new to the runtime DLL it imports, not to a
// replacement in the program. The suite's probe counters, the log and the
// heap's own view of a block stand in.
#include "LoadUnloadHost.h"

#include <ConfigurationManager.h>
#include <Logger.h>
#include <ServiceOfferingEntity.h>
#include <SuiteProbe.h>
#include <UUId.h>

#include <gtest/gtest.h>

#include <malloc.h>
#include <windows.h>

#include <array>
#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

class Oskaval;

namespace {

namespace fs = std::filesystem;
using namespace load_unload;

using InstanceFunction = Oskaval* (*)();
#if defined(__GNUC__)
#define OSKAVAL_THISCALL __attribute__((thiscall))
#else
#define OSKAVAL_THISCALL __thiscall
#endif
using GetEntityFunction = int(OSKAVAL_THISCALL*)(Oskaval*, const UUId&, ServiceOfferingEntity&);

bool isLoaded() { return GetModuleHandleW(L"Oskaval.dll") != nullptr; }

DWORD WINAPI doNothing(LPVOID) { return 0; }

// Starts a few threads that end at once, and waits for all of them: each
// start and end calls every loaded DLL's entry point.
void startAndEndThreads()
{
    std::array<HANDLE, 4> threads{};
    for (HANDLE& thread : threads) {
        thread = CreateThread(nullptr, 0, &doNothing, nullptr, 0, nullptr);
        ASSERT_NE(thread, nullptr);
    }
    EXPECT_EQ(WaitForMultipleObjects(static_cast<DWORD>(threads.size()), threads.data(), TRUE, INFINITE),
              WAIT_OBJECT_0);
    for (HANDLE thread : threads)
        CloseHandle(thread);
}

// A string value of the version resource, or "" when there is none.
std::wstring versionString(const std::vector<char>& block, const std::wstring& key)
{
    void* value = nullptr;
    UINT length = 0;
    const std::wstring path = L"\\StringFileInfo\\040904b0\\" + key;
    if (!VerQueryValueW(block.data(), path.c_str(), &value, &length) || !value)
        return L"";
    return std::wstring(static_cast<const wchar_t*>(value));
}

// The host's fixture: nothing of the library is loaded when a test starts.
class LoadUnload : public LoadUnloadHost {
protected:
    void SetUp() override
    {
        LoadUnloadHost::SetUp();
        ASSERT_FALSE(isLoaded());
    }

    template <class T>
    T symbol(HMODULE module, const char* name)
    {
        FARPROC address = GetProcAddress(module, name);
        EXPECT_NE(address, nullptr) << name << ": error " << GetLastError();
        // Through the type that matches every function type: FARPROC's own
        // differs from each export's.
        return reinterpret_cast<T>(reinterpret_cast<void (*)()>(address));
    }
};

TEST_F(LoadUnload, LoadingAndUnloadingAsksNothingOfTheHost)
{
    const std::string before = describe(suite_probe::counts());
    HMODULE module = LoadLibraryA(OSKAVAL_LIBRARY_FILE);
    ASSERT_NE(module, nullptr) << "LoadLibrary: error " << GetLastError();
    EXPECT_EQ(describe(suite_probe::counts()), before);

    auto* instance = symbol<std::atomic<Oskaval*>*>(module, kInstancePointer);
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->load(), nullptr);
    EXPECT_NE(symbol<void*>(module, kMutex), nullptr);

    startAndEndThreads();

    EXPECT_TRUE(FreeLibrary(module));
    EXPECT_FALSE(isLoaded()) << "FreeLibrary left the DLL loaded";
    EXPECT_EQ(describe(suite_probe::counts()), before);
    EXPECT_TRUE(lines().empty());
}

TEST_F(LoadUnload, LoadingTwiceRaisesTheCountAndKeepsTheStatics)
{
    HMODULE first = LoadLibraryA(OSKAVAL_LIBRARY_FILE);
    ASSERT_NE(first, nullptr);
    auto instance = symbol<InstanceFunction>(first, kInstance);
    ASSERT_NE(instance, nullptr);
    Oskaval* manager = instance();
    HMODULE second = LoadLibraryA(OSKAVAL_LIBRARY_FILE);
    EXPECT_EQ(second, first);
    EXPECT_TRUE(FreeLibrary(second));
    EXPECT_TRUE(isLoaded());
    EXPECT_EQ(instance(), manager) << "the second load ran the static initialisers again";
    EXPECT_TRUE(FreeLibrary(first));
    EXPECT_FALSE(isLoaded());
}

TEST_F(LoadUnload, UnloadingAfterAQueryLeavesTheManagerAlive)
{
    HMODULE module = LoadLibraryA(OSKAVAL_LIBRARY_FILE);
    ASSERT_NE(module, nullptr) << "LoadLibrary: error " << GetLastError();
    auto* instancePointer = symbol<std::atomic<Oskaval*>*>(module, kInstancePointer);
    auto instance = symbol<InstanceFunction>(module, kInstance);
    auto getEntity = symbol<GetEntityFunction>(module, kGetEntity);
    ASSERT_TRUE(instancePointer && instance && getEntity);
    ASSERT_EQ(instancePointer->load(), nullptr);

    const suite_probe::Counts before = suite_probe::counts();
    Oskaval* manager = instance();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(instancePointer->load(), manager);
    EXPECT_EQ(instance(), manager);
    // The manager came from the C runtime's heap, the one malloc uses.
    const HANDLE heap = reinterpret_cast<HANDLE>(_get_heap_handle());
    ASSERT_TRUE(HeapValidate(heap, 0, manager));

    ServiceOfferingEntity entity;
    EXPECT_EQ(getEntity(manager, UUId("7d444840-9dc0-11d1-b245-5ffdce74fad2"), entity), kNotFound);
    EXPECT_EQ(lines(), std::vector<std::string>{kLine131});
    const suite_probe::Counts afterQuery = suite_probe::counts();
    EXPECT_EQ(afterQuery.loggerInstanceCalls - before.loggerInstanceCalls, 1);
    EXPECT_EQ(afterQuery.configurationInstanceCalls - before.configurationInstanceCalls, 1);
    EXPECT_EQ(afterQuery.configurationLookups - before.configurationLookups, 1);
    EXPECT_EQ(afterQuery.logErrorCalls - before.logErrorCalls, 1);

    startAndEndThreads();
    EXPECT_EQ(describe(suite_probe::counts()), describe(afterQuery));

    EXPECT_TRUE(FreeLibrary(module));
    EXPECT_FALSE(isLoaded()) << "FreeLibrary left the DLL loaded";
    EXPECT_TRUE(HeapValidate(heap, 0, manager)) << "unloading freed the manager";
    EXPECT_EQ(describe(suite_probe::counts()), describe(afterQuery));
    EXPECT_EQ(lines(), std::vector<std::string>{kLine131});
}

// Checks the version resource of a loaded DLL of the project, as the system
// reads it back: the project's version, a DLL, US English, and the names.
void expectVersionResource(HMODULE module, const wchar_t* internalName, const wchar_t* originalFilename)
{
    wchar_t file[MAX_PATH];
    ASSERT_GT(GetModuleFileNameW(module, file, MAX_PATH), 0u);
    const DWORD size = GetFileVersionInfoSizeW(file, nullptr);
    ASSERT_GT(size, 0u) << "no version resource";
    std::vector<char> block(size);
    ASSERT_TRUE(GetFileVersionInfoW(file, 0, size, block.data()));

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    ASSERT_GE(length, sizeof(VS_FIXEDFILEINFO));
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    EXPECT_EQ(fixed->dwFileVersionMS, (1u << 16) | 1u);
    EXPECT_EQ(fixed->dwFileVersionLS, (1u << 16) | 485u);
    EXPECT_EQ(fixed->dwProductVersionMS, (1u << 16) | 1u);
    EXPECT_EQ(fixed->dwProductVersionLS, (1u << 16) | 485u);
    EXPECT_EQ(fixed->dwFileFlagsMask, 0x17u);
    EXPECT_EQ(fixed->dwFileFlags, 0u);
    EXPECT_EQ(fixed->dwFileOS, static_cast<DWORD>(VOS__WINDOWS32));
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_DLL));
    EXPECT_EQ(fixed->dwFileSubtype, 0u);

    WORD* translation = nullptr;
    ASSERT_TRUE(
        VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation), &length));
    ASSERT_GE(length, 4u);
    EXPECT_EQ(translation[0], 0x0409);
    EXPECT_EQ(translation[1], 0x04B0);

    const struct {
        const wchar_t* key;
        const wchar_t* value;  // null: any text but the empty one
    } strings[] = {
        {L"CompanyName", nullptr},       {L"FileDescription", nullptr},     {L"FileVersion", L"1.1.1.485"},
        {L"InternalName", internalName}, {L"LegalCopyright", nullptr},      {L"OriginalFilename", originalFilename},
        {L"ProductName", L"Oskaval"},    {L"ProductVersion", L"1.1.1.485"},
    };
    for (const auto& entry : strings) {
        const std::wstring value = versionString(block, entry.key);
        if (entry.value)
            EXPECT_EQ(value, entry.value) << "key " << std::string(entry.key, entry.key + wcslen(entry.key));
        else
            EXPECT_FALSE(value.empty()) << "key " << std::string(entry.key, entry.key + wcslen(entry.key));
    }
}

// The version resource, read back by the system from the loaded DLL.
TEST_F(LoadUnload, VersionResourceReadsBackFromTheLoadedDll)
{
    HMODULE module = LoadLibraryA(OSKAVAL_LIBRARY_FILE);
    ASSERT_NE(module, nullptr);
    expectVersionResource(module, L"Oskaval", L"Oskaval.dll");

    // The manifest, as the loader found it: resource 2 of type 24, US English.
    HRSRC manifest = FindResourceExW(module, MAKEINTRESOURCEW(24), MAKEINTRESOURCEW(2), 1033);
    ASSERT_NE(manifest, nullptr);
    const char* text = static_cast<const char*>(LockResource(LoadResource(module, manifest)));
    ASSERT_NE(text, nullptr);
    const std::string manifestText(text, SizeofResource(module, manifest));
    EXPECT_NE(manifestText.find("level=\"asInvoker\" uiAccess=\"false\""), std::string::npos) << manifestText;
#if defined(__MINGW32__)
    // The runtime, msvcrt.dll, is a part of Windows and no side-by-side
    // assembly: a named one that the machine lacked would fail the load.
    EXPECT_EQ(manifestText.find("dependentAssembly"), std::string::npos) << manifestText;
#endif

    EXPECT_TRUE(FreeLibrary(module));
}

// The suite's DLL, which this host links, carries the project's version too.
TEST_F(LoadUnload, SuiteDllHasTheProjectsVersionResource)
{
    HMODULE suite = GetModuleHandleW(L"libOskavalSuite.dll");
    ASSERT_NE(suite, nullptr) << "the suite's DLL is not loaded under its name";
    expectVersionResource(suite, L"OskavalSuite", L"libOskavalSuite.dll");
}

}  // namespace
