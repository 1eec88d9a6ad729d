// SuiteExport.h - the export macro of the host-services library.
//
// SUITE_API marks what the suite library exports. On Windows it becomes
// __declspec(dllexport) while the suite itself is built and
// __declspec(dllimport) for its users, and nothing with OSKAVAL_SUITE_STATIC,
// where the suite is compiled into another DLL (OskavalC.dll) that exports
// none of it; elsewhere it gives default visibility, everything else being
// hidden.
#pragma once

#if defined(_WIN32)
#if defined(OSKAVAL_SUITE_STATIC)
#define SUITE_API
#elif defined(OSKAVAL_SUITE_BUILDING)
#define SUITE_API __declspec(dllexport)
#else
#define SUITE_API __declspec(dllimport)
#endif
#else
#define SUITE_API __attribute__((visibility("default")))
#endif
