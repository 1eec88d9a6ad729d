// A host that loads Oskaval.dll at run time from a folder that is not its
// own, the way a plug-in host would, with one of the ways the system offers
// to find the DLL's own dependencies beside it.
//
// load_elsewhere MODE DLL: MODE is "plain" (LoadLibraryW), "altered"
// (LoadLibraryExW with LOAD_WITH_ALTERED_SEARCH_PATH), "dll-load-dir"
// (LoadLibraryExW with LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR and the default
// folders) or "dll-directory" (SetDllDirectoryW with the DLL's folder, then
// LoadLibraryW). Prints "loaded" and exits 0 when the DLL loads, prints
// "error N" with GetLastError's code and exits 1 when it does not, exits 2
// on a usage error.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

int wmain(int argc, wchar_t** argv)
{
    if (argc != 3) {
        std::fputs("usage: load_elsewhere plain|altered|dll-load-dir|dll-directory DLL\n", stderr);
        return 2;
    }
    const std::wstring mode = argv[1];
    const std::wstring file = argv[2];
    HMODULE module = nullptr;
    if (mode == L"plain") {
        module = LoadLibraryW(file.c_str());
    } else if (mode == L"altered") {
        module = LoadLibraryExW(file.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    } else if (mode == L"dll-load-dir") {
        module = LoadLibraryExW(file.c_str(), nullptr,
                                LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
    } else if (mode == L"dll-directory") {
        const std::wstring::size_type slash = file.find_last_of(L"\\/");
        const std::wstring folder = slash == std::wstring::npos ? L"." : file.substr(0, slash);
        if (!SetDllDirectoryW(folder.c_str())) {
            std::printf("error %lu\n", GetLastError());
            return 1;
        }
        module = LoadLibraryW(file.c_str());
    } else {
        std::fputs("load_elsewhere: unknown mode\n", stderr);
        return 2;
    }
    if (!module) {
        std::printf("error %lu\n", GetLastError());
        return 1;
    }
    std::puts("loaded");
    return 0;
}
