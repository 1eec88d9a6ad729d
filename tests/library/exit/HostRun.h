// HostRun.h - one run of a host program that the exit tests start, bounded in
// time: its exit, its standard output, and the end of its standard error.
//
// Any thread; each run owns its process.
#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <string>

struct HostRun {
    bool started = false;
    bool ended = false;  // false: it hung, and was killed
    bool crashed = false;
    int exitCode = -1;
    std::string out;      // all of standard output
    std::string errTail;  // the last 4,000 bytes of standard error

    bool clean() const { return ended && !crashed && exitCode == 0; }

    // How the run ended, for a failure's message.
    std::string how() const
    {
        if (!started)
            return "did not start";
        if (!ended)
            return "hung";
        if (crashed)
            return "crashed";
        return "exited with " + std::to_string(exitCode);
    }
};

// Runs `program` with `arguments` (in `environment`, when given) and waits
// at most `limitMs` for it to end. Standard error is read as it comes (a
// host that logs fills the pipe) and only its end kept.
inline HostRun runHost(const char* program, const QStringList& arguments, int limitMs = 20000,
                       const QProcessEnvironment* environment = nullptr)
{
    HostRun run;
    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    if (environment)
        process.setProcessEnvironment(*environment);
    process.start(QString::fromUtf8(program), arguments);
    run.started = process.waitForStarted(30000);
    if (!run.started)
        return run;
    QByteArray out;
    QByteArray err;
    QElapsedTimer running;
    running.start();
    while (!(run.ended = process.waitForFinished(100)) && running.elapsed() < limitMs) {
        out += process.readAllStandardOutput();
        err = (err + process.readAllStandardError()).right(4000);
    }
    if (!run.ended) {
        process.kill();
        process.waitForFinished(10000);
    }
    out += process.readAllStandardOutput();
    err = (err + process.readAllStandardError()).right(4000);
    run.crashed = process.exitStatus() == QProcess::CrashExit;
    run.exitCode = process.exitCode();
    // A Windows program's text output ends its lines with CR LF.
    run.out = out.replace("\r\n", "\n").toStdString();
    run.errTail = err.toStdString();
    return run;
}
