// A host that returns from main while its threads query must exit cleanly:
// nothing a query uses may be destroyed under it by the exit handlers, and
// the exit must not wait for matches that no thread of the process runs (a
// forked child's). Each host (one of the C++ interface, one of the C
// interface) runs many times in a row on an update folder of documents;
// every run must exit with 0.
#include "HostRun.h"
#include "OfferingText.h"
#include "SanitizerBuild.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <cstdio>
#include <string>

namespace {

struct ExitingHost {
    const char* name;
    const char* program;
    const char* mode;  // an argument after the folder, or null
};

const ExitingHost kHosts[] = {
    {"C++ interface", OSKAVAL_EXITING_HOST, nullptr},
    {"C interface", OSKAVAL_C_EXITING_HOST, nullptr},
#ifndef _WIN32
    // A child forked while the threads query returns from main: the counts
    // of the matches it inherited belong to no thread of its own.
    {"C++ interface, forked child", OSKAVAL_EXITING_HOST, "fork"},
#endif
};

std::string idOf(int n)
{
    char id[37];
    std::snprintf(id, sizeof id, "%08x-0000-4000-8000-%012x", n, n);
    return id;
}

TEST(ExitWhileQuerying, EveryRunExitsWithZero)
{
    // Under a sanitizer each run costs seconds; ten still caught the fault.
    const int runs = sanitizer_build::kThread || sanitizer_build::kAddress ? 10 : 30;
    TempFolder folder;
    for (int n = 0; n < 40; ++n)
        folder.write("updateinfo/" + std::to_string(n % 4) + "/" + idOf(n) + ".xml", offeringDocument(idOf(n), n));
    folder.write("updateinfo/" + idOf(99) + ".xml", "<serviceOffering>refused</serviceOffering>\n");

    for (const ExitingHost& host : kHosts) {
        SCOPED_TRACE(host.name);
        // A sanitizer's own locks, held by another thread at the fork, stop
        // the child in the sanitizer's allocator before it gets to exit.
        if (host.mode && (sanitizer_build::kAddress || sanitizer_build::kThread))
            continue;
        int failed = 0;
        std::string firstFailure;
        for (int run = 0; run < runs; ++run) {
            QStringList arguments{QString::fromStdString(folder.path())};
            if (host.mode)
                arguments << QString::fromUtf8(host.mode);
            // The error lines of the refused document pile up on standard
            // error until the host ends; a host that has not ended in 20
            // seconds hangs.
            const HostRun result = runHost(host.program, arguments);
            if (!result.clean() && failed++ == 0)
                firstFailure = "run " + std::to_string(run) + " " + result.how() +
                               "; the end of its standard error:\n" + result.errTail;
        }
        EXPECT_EQ(failed, 0) << failed << " of " << runs << " runs failed; the first: " << firstFailure;
    }
}

}  // namespace
