// oskaval: the command-line host of the offering catalogue.
//
// A write that fails ends the run with a message and exit status 74; a
// reader that went away (`oskaval check | head`) ends it as a broken pipe
// does, quietly, once everything that the run made has been removed. Any
// other exception is an unexpected failure: exit status 70.
#include "CommandLine.h"
#include "Commands.h"
#include "FileNames.h"
#include "Output.h"

#include <QString>
#include <QStringList>

#include <cerrno>
#include <csignal>
#include <exception>
#include <string>

#ifdef _WIN32
#include <windows.h>
#include <shellapi.h>
#endif

namespace {

// A last word on standard error; when that fails too, the status says it.
void tryToSay(const std::string& message)
{
    try {
        oskaval::tool::writeErr(message);
    } catch (const oskaval::tool::OutputError&) {
    }
}

}  // namespace

int main(int argc, char* argv[])
{
#ifdef SIGPIPE
    // A closed pipe shows as EPIPE from the write, so that the run can clean
    // up before it ends as SIGPIPE would have ended it.
    std::signal(SIGPIPE, SIG_IGN);
#endif
    // FILE and DIR arguments are file names, kept as the system spells them.
    QStringList arguments;
#ifdef _WIN32
    // In UTF-16, as Windows holds them: argv has lost what the ANSI code
    // page cannot spell.
    int count = 0;
    if (wchar_t** const wide = CommandLineToArgvW(GetCommandLineW(), &count)) {
        for (int i = 0; i < count; ++i)
            arguments.append(QString::fromWCharArray(wide[i]));
        LocalFree(wide);
    }
    if (arguments.isEmpty())
#endif
        for (int i = 0; i < argc; ++i)
            arguments.append(oskaval::tool::argumentFromSystem(QByteArray(argv[i])));

    try {
        return oskaval::tool::runOskaval(arguments);
    } catch (const oskaval::tool::OutputError& error) {
#ifdef SIGPIPE
        if (error.error() == EPIPE) {
            std::signal(SIGPIPE, SIG_DFL);
            std::raise(SIGPIPE);
        }
#endif
        tryToSay(std::string("oskaval: ") + error.what() + "\n");
        return oskaval::tool::kExitOutput;
    } catch (const std::exception& error) {
        tryToSay(std::string("oskaval: ") + error.what() + "\n");
        return oskaval::tool::kExitInternal;
    }
}
