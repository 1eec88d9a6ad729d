// A query made while the process ends either runs or gives a clear result at
// once, and never crashes or hangs: from an exit handler registered before
// or after the first query, from a static object's destructor, on main
// after a signal handler called exit() during a listing (with other threads
// querying), and in children forked while threads log. One host of each
// interface runs every case several times in a row (ExitCaseHost.cpp).
#include "HostRun.h"
#include "OfferingText.h"
#include "SanitizerBuild.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

struct Interface {
    const char* name;
    const char* program;
};

const Interface kInterfaces[] = {
    {"C++ interface", OSKAVAL_EXIT_CASE_HOST},
    {"C interface", OSKAVAL_C_EXIT_CASE_HOST},
};

struct ExitCase {
    const char* mode;
    // What the host's handler or destructor prints.
    const char* printed;
    // Over a folder of many entries and no document, where a signal may
    // still land between two walks, now and then: the line must come in
    // some of the runs, and every run must end cleanly.
    bool sampled = false;
};

#ifdef _WIN32
// A DLL's statics, and the closing of its gate, go when Windows detaches it,
// after the program's own exit handlers and static destructors: there every
// such query runs whole.
const char kRefusedOrRun[] = "exit query: listed 40, lookup 0\n";
#else
// Past the gate's closing, the thread that ends the process finds nothing,
// at once: what the query would use may be gone.
const char kRefusedOrRun[] = "exit query: listed 0, lookup 1\n";
#endif

const ExitCase kCases[] = {
    {"handler-before", kRefusedOrRun},
    // Before the closing the query runs whole, with the thread's parser gone.
    {"handler-after", "exit query: listed 40, lookup 0\n"},
    {"static", kRefusedOrRun},
#ifndef _WIN32
    {"signal", ""},
    {"fork", ""},
    // The exit waits for a walk that another thread is inside, on any Qt.
    {"walk-held", "step ended\n", true},
    {"load-held", "step ended\n"},
#endif
};

std::string idOf(int n)
{
    char id[37];
    std::snprintf(id, sizeof id, "%08x-0000-4000-8000-%012x", n, n);
    return id;
}

TEST(ExitCases, EachRunEndsAtOnceWithItsResult)
{
    const int runs = sanitizer_build::kThread || sanitizer_build::kAddress ? 3 : 6;
    TempFolder folder;
    for (int n = 0; n < 40; ++n)
        folder.write("updateinfo/" + std::to_string(n % 4) + "/" + idOf(n) + ".xml", offeringDocument(idOf(n), n));
    folder.write("updateinfo/" + idOf(99) + ".xml", "<serviceOffering>refused</serviceOffering>\n");
    // A walk of this folder lasts milliseconds, a listing's other work
    // microseconds: a signal lands inside the walk nearly always.
    TempFolder entries;
    for (int n = 0; n < 20000; ++n)
        entries.write("updateinfo/" + std::to_string(n % 10) + "/" + std::to_string(n) + ".txt", "");

    for (const Interface& host : kInterfaces) {
        for (const ExitCase& exitCase : kCases) {
            SCOPED_TRACE(std::string(host.name) + ", " + exitCase.mode);
            // A sanitizer's own locks, held by another thread at the fork,
            // stop the child in the sanitizer's allocator.
            if (std::string(exitCase.mode) == "fork" && (sanitizer_build::kAddress || sanitizer_build::kThread))
                continue;
            // exit() from a signal handler is the host's own unsafe call,
            // which ThreadSanitizer reports; the library's part is what the
            // case holds.
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            if (sanitizer_build::kThread && std::string(exitCase.mode) == "signal")
                environment.insert("TSAN_OPTIONS", environment.value("TSAN_OPTIONS") + " report_signal_unsafe=0");
            int failed = 0;
            int printed = 0;
            std::string firstFailure;
            for (int run = 0; run < runs; ++run) {
                const HostRun result = runHost(
                    host.program,
                    {QString::fromUtf8(exitCase.mode),
                     QString::fromStdString(exitCase.sampled ? entries.path() : folder.path()),
                     QString::fromStdString(idOf(0))},
                    20000, &environment);
                if (result.clean() && result.out == exitCase.printed) {
                    ++printed;
                    continue;
                }
                if (exitCase.sampled && result.clean() && result.out.empty())
                    continue;
                if (failed++ == 0)
                    firstFailure = "run " + std::to_string(run) + " " + result.how() + ", printed \"" + result.out +
                                   "\"; the end of its standard error:\n" + result.errTail;
            }
            EXPECT_EQ(failed, 0) << failed << " of " << runs << " runs failed; the first: " << firstFailure;
            EXPECT_GT(printed, 0) << "no run printed \"" << exitCase.printed << "\"";
        }
    }
}

}  // namespace
