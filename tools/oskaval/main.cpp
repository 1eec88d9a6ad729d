// oskaval: the command-line host of the offering catalogue.
//
// A write that fails ends the run with a message and exit status 74; a
// reader that went away (`oskaval check | head`) ends it as a broken pipe
// does, quietly. Any other exception is an unexpected failure: exit status
// 70.
#include "Commands.h"
#include "Escaping.h"
#include "Printing.h"
#include "ProgramArguments.h"

#include <QString>
#include <QStringList>

#include <cerrno>
#include <csignal>
#include <exception>
#include <string>

namespace {

// A last word on standard error, "oskaval: " and `what` escaped like every
// other text from outside; when that fails too, the status says it.
void tryToSay(const char* what)
{
    try {
        oskaval::tool::writeErr("oskaval: " + oskaval::tool::escapedSystemText(what) + "\n");
    } catch (...) {
    }
}

}  // namespace

int main(int argc, char* argv[])
{
#ifdef SIGPIPE
    // A closed pipe shows as EPIPE from the write, so that a write error is
    // told from a reader that went away, which then ends the run as SIGPIPE
    // would have.
    std::signal(SIGPIPE, SIG_IGN);
#endif
    // FILE and DIR arguments are file names, kept as the system spells them.
    const QStringList arguments = oskaval::tool::programArguments(argc, argv);

    try {
        return oskaval::tool::runOskaval(arguments);
    } catch (const oskaval::tool::OutputError& error) {
#ifdef SIGPIPE
        if (error.error() == EPIPE) {
            std::signal(SIGPIPE, SIG_DFL);
            std::raise(SIGPIPE);
        }
#endif
        tryToSay(error.what());
        return oskaval::tool::kExitOutput;
    } catch (const std::exception& error) {
        tryToSay(error.what());
        return oskaval::tool::kExitInternal;
    }
}
