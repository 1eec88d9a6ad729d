#include "Commands.h"

#include "CatalogueOptions.h"

namespace oskaval::tool {

Outcome runOskaval(const QStringList& arguments)
{
    const ParsedCommandLine parsed = parseCommandLine(arguments);
    if (!parsed.invocation)
        return Outcome{kExitUsage, std::string(), parsed.error + "\n"};
    const Invocation& invocation = *parsed.invocation;

    switch (invocation.command) {
    case Invocation::Command::Help:
        return Outcome{0, usageText(), std::string()};
    case Invocation::Command::Version:
        return Outcome{0, OSKAVAL_TOOL_VERSION "\n", std::string()};
    case Invocation::Command::Check:
        return runCheck(invocation);
    case Invocation::Command::List:
    case Invocation::Command::Show:
        break;
    }

    const std::string optionsError = applyCatalogueOptions(invocation);
    if (!optionsError.empty())
        return Outcome{kExitUsage, std::string(), optionsError + "\n"};
    const std::optional<std::string> updateFolder = configuredUpdateFolder();
    if (!updateFolder)
        return Outcome{kExitNoUpdateFolder, std::string(), noUpdateFolderMessage() + "\n"};
    return invocation.command == Invocation::Command::List ? runList(invocation, *updateFolder)
                                                           : runShow(invocation, *updateFolder);
}

}  // namespace oskaval::tool
