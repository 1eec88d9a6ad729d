/*
 * Runs programs as child processes and reports how they ended, with helpers that take the output
 * apart for assertions. oskaval() and shell() both pass through run(), which sets environment and
 * folder, starts the program, sends the whole input, closes it, waits and then reads both outputs.
 * A program that does not start within 30 seconds or end within 120 yields the default ToolRun,
 * status -1. peakMemoryOf() uses posix_spawn and wait4 instead, since it needs the resource usage
 * of that single child.
 */
#include "ToolRun.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

#ifndef _WIN32
#include <csignal>
#include <fstream>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <spawn.h>
#include <unistd.h>

extern char** environ;
#endif

namespace {

QProcessEnvironment toolEnvironment(const ToolSetting& setting)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("LD_LIBRARY_PATH"));
    // Set after the removal, so a setting that names LD_LIBRARY_PATH itself still reaches the
    // tool.
    for (const auto& [name, value] : setting.environment)
        environment.insert(QString::fromStdString(name), QString::fromStdString(value));
    return environment;
}

#ifndef _WIN32
// In the child, before the tool starts: as root, become the user "nobody",
// or end with status 125 when that fails.
void becomeUnprivileged()
{
    if (geteuid() != 0)
        return;
    const uid_t nobody = 65534;
    // The user id goes last: once root is given up, setgroups and setgid would be refused. _exit
    // skips the exit handlers and stream buffers that the forked child has copied from the test.
    if (setgroups(0, nullptr) != 0 || setgid(nobody) != 0 || setuid(nobody) != 0)
        _exit(125);
}
#endif

// Drops the rights in the child between fork and exec. Qt 6 takes the step as a modifier function,
// Qt 5 as an overridden virtual, so one of the two is compiled; on Windows neither is, and the
// flag changes nothing.
class ToolProcess : public QProcess {
public:
    explicit ToolProcess(bool unprivileged) : m_unprivileged(unprivileged)
    {
#if !defined(_WIN32) && QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
        if (m_unprivileged)
            setChildProcessModifier(becomeUnprivileged);
#endif
    }

protected:
#if !defined(_WIN32) && QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
    void setupChildProcess() override
    {
        if (m_unprivileged)
            becomeUnprivileged();
    }
#endif

private:
    bool m_unprivileged;
};

ToolRun run(const QString& program, const QStringList& arguments, const ToolSetting& setting)
{
    ToolProcess process(setting.unprivileged);
    process.setProcessEnvironment(toolEnvironment(setting));
    if (!setting.workingFolder.empty())
        process.setWorkingDirectory(QString::fromStdString(setting.workingFolder));
    process.start(program, arguments);
    ToolRun result;
    if (!process.waitForStarted(30000))
        return result;
    process.write(setting.input.data(), static_cast<qint64>(setting.input.size()));
    // Without this a tool that reads to the end of its input would wait until the timeout, even
    // when the input is empty.
    process.closeWriteChannel();
    if (!process.waitForFinished(120000))
        return result;
    result.signalled = process.exitStatus() != QProcess::NormalExit;
    result.status = process.exitCode();
    result.out = process.readAllStandardOutput().toStdString();
    result.err = process.readAllStandardError().toStdString();
#if defined(_WIN32)
    // The tool writes text: on Windows each line ends in CR LF.
    for (std::string* text : {&result.out, &result.err})
        for (std::size_t at = text->find("\r\n"); at != std::string::npos; at = text->find("\r\n", at))
            text->erase(at, 1);
#endif
    return result;
}

}  // namespace

std::string toolPath() { return OSKAVAL_INSTALLED_TOOL; }

ToolRun oskaval(const std::vector<std::string>& arguments, const ToolSetting& setting)
{
    QStringList list;
    for (const std::string& a : arguments)
        list << QString::fromStdString(a);
    return run(QString::fromStdString(toolPath()), list, setting);
}

#ifndef _WIN32
ToolRun shell(const std::string& script, const ToolSetting& setting)
{
    return run(QStringLiteral("/bin/bash"),
               {QStringLiteral("-c"), QString::fromStdString(script), QString::fromStdString(toolPath())}, setting);
}

long long peakMemoryOf(const std::vector<std::string>& arguments, const std::string& input)
{
    std::vector<std::string> argv{toolPath()};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    // These point into argv's strings, so argv must be complete before they are taken; a later
    // push_back could move the strings.
    std::vector<char*> pointers;
    for (std::string& a : argv)
        pointers.push_back(a.data());
    pointers.push_back(nullptr);
    int pipeEnds[2] = {-1, -1};
    if (!input.empty() && pipe(pipeEnds) != 0)
        return 0;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    if (!input.empty()) {
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[0], 0);
        // A write end left open in the child would keep its own standard input from reaching its
        // end.
        posix_spawn_file_actions_addclose(&actions, pipeEnds[1]);
    }
    pid_t child = 0;
    const int spawned = posix_spawn(&child, argv[0].c_str(), &actions, nullptr, pointers.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (!input.empty()) {
        close(pipeEnds[0]);
        // A tool that stops reading early must not end this process.
        const auto onBrokenPipe = std::signal(SIGPIPE, SIG_IGN);
        if (spawned == 0) {
            std::ifstream file(input, std::ios::binary);
            std::vector<char> piece(1u << 20);
            // The last short piece makes read() fail but still sets gcount(): 2.5 MiB come as two
            // full pieces, then 524288 bytes by way of the second condition, and then 0 ends the
            // loop.
            while (file.read(piece.data(), static_cast<std::streamsize>(piece.size())) || file.gcount() > 0) {
                const char* at = piece.data();
                for (std::size_t left = static_cast<std::size_t>(file.gcount()); left > 0;) {
                    const ssize_t written = write(pipeEnds[1], at, left);
                    if (written <= 0)
                        break;
                    at += written;
                    left -= static_cast<std::size_t>(written);
                }
            }
        }
        // Gives the tool its end of input; it has to come before wait4, or both processes could
        // wait for each other.
        close(pipeEnds[1]);
        std::signal(SIGPIPE, onBrokenPipe);
    }
    if (spawned != 0)
        return 0;
    int status = 0;
    struct rusage usage {};
    if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status))
        return 0;
    // Linux counts ru_maxrss in kibibytes: 20480 becomes 20971520 bytes.
    return static_cast<long long>(usage.ru_maxrss) * 1024;
}
#endif

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// A final line feed adds no empty line: "a\n\nb\n" gives "a", "" and "b", and empty text gives no
// lines.
std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> result;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        result.push_back(text.substr(start, end - start));
        start = end == std::string::npos ? text.size() : end + 1;
    }
    return result;
}

QJsonDocument json(const std::string& text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(text), &error);
    // EXPECT rather than ASSERT, which cannot be used in a function that returns a value; after a
    // failure the caller gets a null document.
    EXPECT_EQ(error.error, QJsonParseError::NoError) << text;
    return document;
}

std::set<std::string> keysOf(const QJsonObject& object)
{
    std::set<std::string> keys;
    for (const QString& key : object.keys())
        keys.insert(key.toStdString());
    return keys;
}
