/*
 * Runs a command-line tool to its end through QProcess and splits text into lines, turning a
 * failed run into an exception.
 */
#include "ProgramOutput.h"

#include <QProcess>
#include <QStringList>

#include <sstream>
#include <stdexcept>

std::string programOutput(const std::string& program, const std::vector<std::string>& arguments)
{
    QStringList list;
    for (const std::string& argument : arguments)
        list << QString::fromStdString(argument);
    QProcess process;
    process.start(QString::fromStdString(program), list);
    // -1 waits without a time limit, here and below, so a tool that hangs also hangs the caller.
    if (!process.waitForStarted(-1))
        throw std::runtime_error("cannot start " + program);
    process.waitForFinished(-1);
    const std::string output = process.readAllStandardOutput().toStdString();
    // The exit code means something only after a normal exit, so a crash is tested first.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        throw std::runtime_error(program + " failed: " + process.readAllStandardError().toStdString());
    return output;
}

std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}
