// A host that returns from main while its threads query must exit cleanly:
// nothing a query uses may be destroyed under it by the exit handlers, and
// the exit must not wait for matches that no thread of the process runs (a
// forked child's). Each host (one of the C++ interface, one of the C
// interface) runs many times in a row on an update folder of documents;
// every run must exit with 0.
#include "OfferingText.h"
#include "SanitizerBuild.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QElapsedTimer>
#include <QProcess>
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
            QProcess process;
            process.setProcessChannelMode(QProcess::SeparateChannels);
            QStringList arguments{QString::fromStdString(folder.path())};
            if (host.mode)
                arguments << QString::fromUtf8(host.mode);
            process.start(QString::fromUtf8(host.program), arguments);
            ASSERT_TRUE(process.waitForStarted(30000)) << host.program;
            // The error lines of the refused document pile up on standard
            // error until the host ends: read them as they come, keeping the
            // end. A host that has not ended in 20 seconds hangs.
            QByteArray err;
            QElapsedTimer running;
            running.start();
            bool ended = false;
            while (!(ended = process.waitForFinished(100)) && running.elapsed() < 20000)
                err = (err + process.readAllStandardError()).right(4000);
            err = (err + process.readAllStandardError()).right(4000);
            if (!ended) {
                process.kill();
                process.waitForFinished(10000);
            }
            const bool clean = ended && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
            if (!clean && failed++ == 0) {
                const std::string how = !ended ? "hung"
                                        : process.exitStatus() == QProcess::CrashExit
                                            ? "crashed"
                                            : "exited with " + std::to_string(process.exitCode());
                firstFailure = "run " + std::to_string(run) + " " + how + "; the end of its standard error:\n" +
                               err.toStdString();
            }
        }
        EXPECT_EQ(failed, 0) << failed << " of " << runs << " runs failed; the first: " << firstFailure;
    }
}

}  // namespace
