// VersionStrings.h - one value of a file's version resource, read back as
// Windows reads it (GetFileVersionInfo, then VerQueryValue), for the tests
// that check what a DLL or program of the project says of itself.
//
// Threads: any; the function keeps no state.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

// Returns the value `name` of the US English string table in `block` (as
// GetFileVersionInfoW filled it), narrowed from its ASCII text; "(none)"
// when the table holds no such value or it is empty.
inline std::string versionString(const std::vector<char>& block, const wchar_t* name)
{
    const std::wstring query = std::wstring(L"\\StringFileInfo\\040904b0\\") + name;
    wchar_t* text = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(block.data(), query.c_str(), reinterpret_cast<void**>(&text), &length) || length == 0)
        return "(none)";
    std::string narrow;
    for (UINT i = 0; i + 1 < length && text[i] != 0; ++i)
        narrow += static_cast<char>(text[i]);
    return narrow;
}
