/*
 * Moves the update folder setting between the command line and the process-wide configuration, and
 * words the messages about it. applyCatalogueOptions() has to run first, since
 * configuredUpdateFolder() reads back what it stored. The folder string that returns is the one
 * missingUpdateFolderNote() expects.
 */
#include "CatalogueOptions.h"

#include <ConfigurationManager.h>

#include <QFile>
#include <QFileInfo>

namespace oskaval::tool {
namespace {

const char kVarPathKey[] = "Directories/VarPath";

ConfigurationManager* configuration()
{
    return ConfigurationManager::getDefaultInstance(ConfigurationManager::DEFAULT_SCOPE);
}

}  // namespace

std::string applyCatalogueOptions(const Invocation& invocation)
{
    if (invocation.varPath)
        configuration()->setValue(kVarPathKey, QFile::encodeName(*invocation.varPath).toStdString());
    if (invocation.config) {
        std::string reason;
        if (!configuration()->loadFile(QFile::encodeName(*invocation.config).toStdString(), &reason))
            return "oskaval: " + reason;
    }
    return std::string();
}

std::optional<std::string> configuredUpdateFolder()
{
    std::string varPath;
    // A non-zero result counts as not set. A value of "/srv/var" gives "/srv/var/updateinfo/",
    // while a value set but empty still gives "/updateinfo/".
    if (configuration()->getValue(kVarPathKey, varPath) != 0)
        return std::nullopt;
    // Composed as the catalogue composes it.
    return varPath + "/updateinfo/";
}

std::string noUpdateFolderMessage()
{
    return "oskaval: no update folder is configured; give --var-path DIR (the catalogue reads "
           "DIR/updateinfo/), or --config FILE with \"VarPath=DIR\" under \"[Directories]\"";
}

std::string missingUpdateFolderNote(const std::string& folder)
{
    // Undoes the encodeName() applied when the option was stored, so names outside ASCII reach
    // QFileInfo intact.
    const QFileInfo info(QFile::decodeName(QByteArray::fromStdString(folder)));
    if (info.isDir())
        return std::string();
    return "oskaval: note: the update folder " + folder +
           (info.exists() ? " is not a folder" : " does not exist") + "; the catalogue found nothing there\n";
}

}  // namespace oskaval::tool
