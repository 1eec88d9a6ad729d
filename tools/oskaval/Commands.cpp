// The one dispatch of oskaval's commands, and the small commands: fix's
// pointing of the catalogue, new and explain.
#include "Commands.h"

#include "CheckCommand.h"
#include "CommandLine.h"
#include "Fix.h"
#include "Licenses.h"
#include "PointedCatalogue.h"
#include "Printing.h"
#include "ProjectFile.h"
#include "QueryCommands.h"
#include "catalogue/Faults.h"
#include "lsp/Server.h"

#include <Logger.h>

#include <QDir>
#include <QUuid>

#include <optional>
#include <string>

namespace oskaval::tool {
namespace {

// fix: the FILEs and DIRs of `invocation`, or the configured catalogue.
// --var-path and --config are checked with FILEs too, as check's are.
int runFixCommand(const Invocation& invocation)
{
    std::optional<std::string> catalogue;
    if (invocation.arguments.isEmpty() || invocation.varPath || invocation.config) {
        const PointedCatalogue folder = pointCatalogue(invocation);
        if (!folder.path) {
            writeErr(folder.error + "\n");
            return folder.status;
        }
        catalogue = folder.path;
    }
    return runFix(invocation, catalogue);
}

int runNew(const Invocation& invocation)
{
    // The parser has checked both arguments.
    const QString id = invocation.arguments.size() == 2 ? invocation.arguments.first()
                                                        : QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString version = invocation.arguments.last();
    writeOut("<?xml version=\"1.0\"?>\n"
             "<serviceOffering>\n"
             "    <ApplicationId>" +
             id.toStdString() +
             "</ApplicationId>\n"
             "    <VersionNumber>" +
             version.toStdString() +
             "</VersionNumber>\n"
             "</serviceOffering>\n");
    return 0;
}

// explain: the entry of one code, or of every code.
int runExplain(const Invocation& invocation)
{
    if (!invocation.arguments.isEmpty()) {
        // The parser has checked that the code is known.
        writeOut(codeEntryText(*findFault(invocation.arguments.first().toStdString())));
        return 0;
    }
    std::string text;
    for (const FaultEntry& entry : faultTable())
        text += (text.empty() ? "" : "\n") + codeEntryText(entry);
    writeOut(text);
    return 0;
}

}  // namespace

int runOskaval(const QStringList& arguments)
{
    const ParsedCommandLine parsed = parseCommandLine(arguments);
    if (!parsed.invocation) {
        writeErr(parsed.error + "\n");
        return kExitUsage;
    }
    const Invocation& invocation = *parsed.invocation;
    // Whatever the suite logs comes as the tool's note; the commands ask
    // the engine, not the library's queries, so the library logs nothing
    // of its own here.
    Logger::getDefaultInstance()->setSink(libraryLineSink());
    switch (invocation.command) {
    case Invocation::Command::Help: writeOut(usageText()); return 0;
    case Invocation::Command::Version: writeOut(OSKAVAL_TOOL_VERSION "\n"); return 0;
    case Invocation::Command::Licenses: writeOut(std::string(licenseTexts())); return 0;
    case Invocation::Command::List: return runList(invocation);
    case Invocation::Command::Show: return runShow(invocation);
    case Invocation::Command::Check:
    case Invocation::Command::Fix: {
        // The project's settings under the command line's, unless left out.
        const ProjectInvocation project = withProjectFile(invocation);
        if (!project.invocation) {
            writeErr(project.error + "\n");
            return kExitUsage;
        }
        return invocation.command == Invocation::Command::Check ? runCheck(*project.invocation)
                                                                : runFixCommand(*project.invocation);
    }
    case Invocation::Command::New: return runNew(invocation);
    case Invocation::Command::Explain: return runExplain(invocation);
    case Invocation::Command::Lsp: return lsp::runLanguageServerOnStandardStreams();
    }
    return kExitInternal;
}

}  // namespace oskaval::tool
