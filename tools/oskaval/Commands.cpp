#include "Commands.h"

#include "Check.h"
#include "Output.h"
#include "catalogue/CatalogueFiles.h"

#include <ConfigurationManager.h>
#include <Oskaval.h>
#include <UUId.h>

#include <QFile>
#include <QFileInfo>
#include <QUuid>

namespace oskaval::tool {
namespace {

ConfigurationManager* configuration()
{
    return ConfigurationManager::getDefaultInstance(ConfigurationManager::DEFAULT_SCOPE);
}

std::string noUpdateFolderMessage()
{
    return "oskaval: no update folder is configured; give --var-path DIR (the catalogue reads "
           "DIR/updateinfo/), or --config FILE with \"VarPath=DIR\" under \"[Directories]\"";
}

// Why no document named for `id` loads, for show's message.
std::string whyNotFound(const std::string& updateFolder, const UUId& id)
{
    std::vector<QString> candidates;
    for (const QString& file : catalogueFiles(updateFolder))
        if (id == UUId(fileNameIdentifier(file)))
            candidates.push_back(file);
    const std::string shownId = escapedText(id.getValue());
    if (candidates.empty())
        return "oskaval: no offering " + shownId + ": no document in " + escapedText(updateFolder) +
               " has a file name that begins with it\n";
    std::string text = "oskaval: no offering " + shownId + ": no document named for it loads:\n";
    CatalogueCheck catalogue;
    for (const QString& file : candidates)
        text += verdictText(catalogue.check(file), "  ");
    return text;
}

}  // namespace

std::string applyCatalogueOptions(const Invocation& invocation)
{
    if (invocation.varPath)
        configuration()->setValue(kVarPathKey, QFile::encodeName(*invocation.varPath).toStdString());
    if (invocation.config) {
        std::string reason;
        if (!configuration()->loadFile(QFile::encodeName(*invocation.config).toStdString(), &reason))
            return "oskaval: " + escapedText(reason);
    }
    return std::string();
}

UpdateFolder updateFolderOf()
{
    std::string folder;
    if (!lookUpUpdateFolder(folder))
        return UpdateFolder{std::nullopt, noUpdateFolderMessage()};
    // Without the trailing separator, so that a file in the folder's place
    // is seen as one.
    QString name = fileNameOf(folder);
    while (name.size() > 1 && name.endsWith(QLatin1Char('/')))
        name.chop(1);
    const QFileInfo info(name);
    if (!info.isDir())
        return UpdateFolder{std::nullopt, "oskaval: the update folder " + escapedText(folder) +
                                              (info.exists() ? " is not a folder" : " does not exist")};
    return UpdateFolder{folder, std::string()};
}

std::vector<QString> catalogueFiles(const std::string& updateFolder)
{
    std::vector<QString> files;
    DocumentWalk walk(fileNameOf(updateFolder));
    QString file;
    while (walk.next(file))
        files.push_back(file);
    return files;
}

std::string fileNameIdentifier(const QString& file)
{
    return identifierTextOf(file);
}

std::string checkCommandFor(const Invocation& invocation)
{
    std::string command = "oskaval check";
    if (invocation.varPath)
        command += " --var-path " + shellQuoted(fileNameBytes(*invocation.varPath));
    if (invocation.config)
        command += " --config " + shellQuoted(fileNameBytes(*invocation.config));
    return command;
}

int runList(const Invocation& invocation)
{
    const UpdateFolder folder = updateFolderOf();
    if (!folder.path) {
        writeErr(folder.error + "\n");
        return kExitNoUpdateFolder;
    }
    const std::list<ServiceOfferingEntity> offerings = Singleton<Oskaval>::instance()->getServiceOfferings();
    writeOut(invocation.json ? offeringsJson(offerings) : offeringTable(offerings));

    const std::size_t seen = catalogueFiles(*folder.path).size();
    if (seen > offerings.size()) {
        const std::size_t left = seen - offerings.size();
        writeErr("oskaval: " + std::to_string(left) + (left == 1 ? " document" : " documents") + " below " +
                 escapedText(*folder.path) + (left == 1 ? " was" : " were") + " not taken; '" +
                 escapedText(checkCommandFor(invocation)) + "' says why\n");
    }
    return 0;
}

int runShow(const Invocation& invocation)
{
    const UpdateFolder folder = updateFolderOf();
    if (!folder.path) {
        writeErr(folder.error + "\n");
        return kExitNoUpdateFolder;
    }
    const UUId id(invocation.arguments.first().toStdString());
    ServiceOfferingEntity offering;
    const Oskaval::Error result = Singleton<Oskaval>::instance()->getServiceOfferingEntity(id, offering);
    if (result == Oskaval::SUCCESS) {
        writeOut(invocation.json ? offeringJson(offering) : offeringTable({offering}));
        return 0;
    }
    if (result == Oskaval::UPDATE_PATH_ERROR) {
        writeErr(noUpdateFolderMessage() + "\n");
        return kExitNoUpdateFolder;
    }
    writeErr(whyNotFound(*folder.path, id));
    return kExitNotFound;
}

int runNew(const Invocation& invocation)
{
    // The parser has checked both arguments.
    const QString id = invocation.arguments.size() == 2 ? invocation.arguments.first()
                                                        : QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString version = invocation.arguments.last();
    writeOut("<?xml version=\"1.0\"?>\n"
             "<serviceOffering>\n"
             "    <ApplicationId>" + id.toStdString() + "</ApplicationId>\n"
             "    <VersionNumber>" + version.toStdString() + "</VersionNumber>\n"
             "</serviceOffering>\n");
    return 0;
}

}  // namespace oskaval::tool
