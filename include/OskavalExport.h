// OskavalExport.h - the export macro of the catalogue library.
//
// OSKAVAL_API marks what libOskaval exports. On Windows it becomes
// __declspec(dllexport) while the library is built and __declspec(dllimport)
// for hosts, and nothing with OSKAVAL_STATIC, where the catalogue is compiled
// into another DLL (OskavalC.dll) that exports none of it; elsewhere it gives
// default visibility, everything else being hidden (and a linker version
// script keeps the export table exact).
#pragma once

#if defined(_WIN32)
#if defined(OSKAVAL_STATIC)
#define OSKAVAL_API
#elif defined(OSKAVAL_BUILDING)
#define OSKAVAL_API __declspec(dllexport)
#else
#define OSKAVAL_API __declspec(dllimport)
#endif
#else
#define OSKAVAL_API __attribute__((visibility("default")))
#endif

// A class template exported through one explicit instantiation: MSVC wants
// the export on the instantiation, GCC and Clang on the template itself.
#if defined(_WIN32)
#define OSKAVAL_TEMPLATE_API
#define OSKAVAL_INSTANTIATION_API OSKAVAL_API
#else
#define OSKAVAL_TEMPLATE_API OSKAVAL_API
#define OSKAVAL_INSTANTIATION_API
#endif
