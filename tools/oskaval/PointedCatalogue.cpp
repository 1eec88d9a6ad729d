// Where a command points the catalogue: the configuration's update folder,
// checked before any walk.
#include "PointedCatalogue.h"

#include "Escaping.h"
#include "ExitStatus.h"
#include "FolderAccess.h"
#include "catalogue/DocumentWarnings.h"
#include "catalogue/FileNames.h"
#include "catalogue/PathNames.h"
#include "catalogue/UpdateFolder.h"

#include <ConfigurationManager.h>

#include <QFile>
#include <QFileInfo>

namespace oskaval::tool {
namespace {

// The one shared instance: what pointCatalogue() sets or loads here is what
// whyValueNamesNoFolder() reads afterwards.
ConfigurationManager* configuration()
{
    return ConfigurationManager::getDefaultInstance(ConfigurationManager::DEFAULT_SCOPE);
}

// `why` lands in mid-sentence, so it is either empty or starts with its own ": ".
std::string noUpdateFolderMessage(const std::string& why = std::string())
{
    return "oskaval: no update folder is configured" + why +
           "; give --var-path DIR (the catalogue reads DIR/updateinfo/), or --config FILE with "
           "\"VarPath=DIR\" under \"[Directories]\"";
}

// Why a value that is set names no folder, when it is not merely empty.
std::string whyValueNamesNoFolder()
{
    std::string value;
    // Without a value, or with one free of NUL, the result is empty and the message stays general.
    if (configuration()->getValue(kVarPathKey, value) == 0 && value.find('\0') != std::string::npos)
        return ": \"" + std::string(kVarPathKey) + "\" holds a NUL character, which no folder name can hold";
    return std::string();
}

}  // namespace

// Applies the options to the shared configuration, looks the folder up, then tests it. The first
// step that fails ends the work with no folder, a message and an exit status. The options must be
// applied before the lookup, and the tests run from name to access to kind, so that the message
// gives the first obstacle met.
PointedCatalogue pointCatalogue(const Invocation& invocation)
{
    if (invocation.varPath)
        configuration()->setValue(kVarPathKey, systemFileName(*invocation.varPath).toStdString());
    if (invocation.config) {
        std::string reason;
        // Starts as the usage case, so only a load that reports SYSTEM_FAILURE gives
        // kExitInternal.
        ConfigurationManager::LoadFailure failure = ConfigurationManager::NOT_A_CONFIGURATION;
        if (!configuration()->loadFile(systemFileName(*invocation.config).toStdString(), &reason, &failure))
            return PointedCatalogue{std::nullopt, "oskaval: " + escapedSystemText(reason),
                                    failure == ConfigurationManager::SYSTEM_FAILURE ? kExitInternal : kExitUsage};
    }
    std::string folder;
    if (!lookUpUpdateFolder(folder))
        return PointedCatalogue{std::nullopt, noUpdateFolderMessage(whyValueNamesNoFolder()), kExitNoUpdateFolder};
    // Without the trailing separator, so that a file in the folder's place
    // is seen as one.
    QString name = fileNameOf(folder);
    // The catalogue names its folder through QtCore, which cannot hold a
    // byte that does not decode.
    if (narrowPathOf(name) != folder)
        return PointedCatalogue{std::nullopt,
                                "oskaval: the update folder " + escapedSystemText(folder) +
                                    " cannot be read: its name is not valid in the system's file-name "
                                    "encoding",
                                kExitNoUpdateFolder};
    // "/srv/updateinfo//" becomes "/srv/updateinfo", while "/" alone keeps its one character and
    // does not turn into an empty name.
    while (name.size() > 1 && name.endsWith(QLatin1Char('/')))
        name.chop(1);
    if (const std::optional<std::string> why = whyFolderCannotBeRead(QFile::encodeName(name)))
        return PointedCatalogue{std::nullopt,
                                "oskaval: the update folder " + escapedSystemText(folder) +
                                    " cannot be read: " + escapedSystemText(*why),
                                kExitNoUpdateFolder};
    const QFileInfo info(name);
    // Reached only when the access check gave no reason; exists() then parts a file in the
    // folder's place from a missing one.
    if (!info.isDir())
        return PointedCatalogue{std::nullopt,
                                "oskaval: the update folder " + escapedSystemText(folder) +
                                    (info.exists() ? " is not a folder" : " does not exist"),
                                kExitNoUpdateFolder};
    // Returns the folder as it was looked up, not the shortened `name`, which served the tests
    // only.
    return PointedCatalogue{folder, std::string(), 0};
}

// Rebuilds a check command with the same catalogue options. Each value is quoted for the shell, so
// that a folder such as "my data" stays one argument; an option that was not given is left out.
std::string checkCommandFor(const Invocation& invocation)
{
    std::string command = "oskaval check";
    if (invocation.varPath)
        command += " --var-path " + shellQuoted(systemFileName(*invocation.varPath).toStdString());
    if (invocation.config)
        command += " --config " + shellQuoted(systemFileName(*invocation.config).toStdString());
    return command;
}

// A path that does not decode is given by its raw system bytes, so the name is not lost. The
// result is not escaped: whoever prints it must do that, as walkFailureNote() does.
std::string shownNameOf(const WalkEntry& entry)
{
    return entry.pathDecodable ? narrowPathOf(entry.path) : entry.systemPath.toStdString();
}

std::string walkFailureNote(const WalkEntry& entry)
{
    // Name and message are escaped separately, the name as system text, so neither can break the
    // note's single line.
    return "oskaval: " + escapedSystemText(shownNameOf(entry)) + ": " + escapedText(walkFailure(entry).message) + "\n";
}

}  // namespace oskaval::tool
