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

#ifndef _WIN32
#include <cerrno>
#include <system_error>

#include <dirent.h>
#include <sys/stat.h>
#endif

namespace oskaval::tool {
namespace {

ConfigurationManager* configuration()
{
    return ConfigurationManager::getDefaultInstance(ConfigurationManager::DEFAULT_SCOPE);
}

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
    if (configuration()->getValue(kVarPathKey, value) == 0 && value.find('\0') != std::string::npos)
        return ": \"" + std::string(kVarPathKey) + "\" holds a NUL character, which no folder name can hold";
    return std::string();
}

#ifndef _WIN32
// Returns why the walk, with this process's rights, would find nothing in
// the folder `name` however many documents it held, or nothing when it can
// read it (or when `name` is no folder at all): a folder on the way may not
// be entered, or the folder itself may not be listed or entered. The walk
// says nothing in either case, so the tool must look for itself.
std::optional<std::string> whyFolderCannotBeRead(const QString& name)
{
    const auto reason = [](int error) { return std::error_code(error, std::generic_category()).message(); };
    const QByteArray path = QFile::encodeName(name);
    struct stat info {};
    if (::stat(path.constData(), &info) != 0)
        return errno == EACCES ? std::optional<std::string>(reason(EACCES)) : std::nullopt;
    if (!S_ISDIR(info.st_mode))
        return std::nullopt;
    DIR* const folder = ::opendir(path.constData());
    if (!folder)
        return reason(errno);
    ::closedir(folder);
    // Listed but not entered: the names are there, but not what they name.
    if (::stat((path + "/.").constData(), &info) != 0)
        return reason(errno);
    return std::nullopt;
}
#endif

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
        return UpdateFolder{std::nullopt, noUpdateFolderMessage(whyValueNamesNoFolder())};
    // Without the trailing separator, so that a file in the folder's place
    // is seen as one.
    QString name = fileNameOf(folder);
    while (name.size() > 1 && name.endsWith(QLatin1Char('/')))
        name.chop(1);
#ifndef _WIN32
    if (const std::optional<std::string> why = whyFolderCannotBeRead(name))
        return UpdateFolder{std::nullopt, "oskaval: the update folder " + escapedText(folder) + " cannot be read: " + *why};
#endif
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
