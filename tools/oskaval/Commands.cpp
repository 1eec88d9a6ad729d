// The commands: list, show, check, new and explain, and the one dispatch.
#include "Commands.h"

#include "Check.h"
#include "Codes.h"
#include "CommandLine.h"
#include "Escaping.h"
#include "FileNames.h"
#include "Printing.h"
#include "Warnings.h"
#include "catalogue/CatalogueFiles.h"

#include <ConfigurationManager.h>
#include <Logger.h>
#include <Oskaval.h>
#include <UUId.h>

#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <list>
#include <set>
#include <optional>
#include <string>
#include <vector>

#ifndef _WIN32
#include <cerrno>
#include <system_error>

#include <dirent.h>
#include <sys/stat.h>
#endif

namespace oskaval::tool {
namespace {

// The numbers of the library's error lines.
constexpr int kLineNoUpdatePath = 103;  // no update folder is configured
constexpr int kLineNotFound = 131;      // a lookup found no offering
constexpr int kLineNotOpened = 213;     // a document cannot be read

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

// The update folder that the configuration names, or why there is none.
struct UpdateFolder {
    std::optional<std::string> path;  // "<VarPath>/updateinfo/", as the catalogue composes it
    std::string error;                // otherwise: "oskaval: ..." without a line end
    int status = 0;                   // otherwise: the exit status
};

// Sets "Directories/VarPath" from --var-path, or loads the --config file,
// then says where the catalogue will look: an existing folder, or the
// message that says what is wrong.
UpdateFolder pointCatalogue(const Invocation& invocation)
{
    if (invocation.varPath)
        configuration()->setValue(kVarPathKey, systemFileName(*invocation.varPath).toStdString());
    if (invocation.config) {
        std::string reason;
        if (!configuration()->loadFile(systemFileName(*invocation.config).toStdString(), &reason))
            return UpdateFolder{std::nullopt, "oskaval: " + escapedSystemText(reason), kExitUsage};
    }
    std::string folder;
    if (!lookUpUpdateFolder(folder))
        return UpdateFolder{std::nullopt, noUpdateFolderMessage(whyValueNamesNoFolder()), kExitNoUpdateFolder};
    // Without the trailing separator, so that a file in the folder's place
    // is seen as one.
    QString name = fileNameOf(folder);
    // The catalogue names its folder through QtCore, which cannot hold a
    // byte that does not decode.
    if (narrowPathOf(name) != folder)
        return UpdateFolder{std::nullopt, "oskaval: the update folder " + escapedSystemText(folder) +
                                              " cannot be read: its name is not valid in the system's file-name "
                                              "encoding",
                            kExitNoUpdateFolder};
    while (name.size() > 1 && name.endsWith(QLatin1Char('/')))
        name.chop(1);
#ifndef _WIN32
    if (const std::optional<std::string> why = whyFolderCannotBeRead(name))
        return UpdateFolder{std::nullopt,
                            "oskaval: the update folder " + escapedSystemText(folder) +
                                " cannot be read: " + escapedSystemText(*why),
                            kExitNoUpdateFolder};
#endif
    const QFileInfo info(name);
    if (!info.isDir())
        return UpdateFolder{std::nullopt,
                            "oskaval: the update folder " + escapedSystemText(folder) +
                                (info.exists() ? " is not a folder" : " does not exist"),
                            kExitNoUpdateFolder};
    return UpdateFolder{folder, std::string(), 0};
}

std::vector<QString> catalogueFiles(const std::string& updateFolder)
{
    const std::list<QString> files = listDocumentFiles(fileNameOf(updateFolder));
    return std::vector<QString>(files.begin(), files.end());
}

// Returns the command a user types to check the whole catalogue that
// `invocation` pointed at ("oskaval check --var-path DIR"), shell-quoted.
std::string checkCommandFor(const Invocation& invocation)
{
    std::string command = "oskaval check";
    if (invocation.varPath)
        command += " --var-path " + shellQuoted(systemFileName(*invocation.varPath).toStdString());
    if (invocation.config)
        command += " --config " + shellQuoted(systemFileName(*invocation.config).toStdString());
    return command;
}

// The verdicts on the documents named for `id`, in walk order.
std::vector<DocumentVerdict> documentsNamedFor(const std::string& updateFolder, const UUId& id)
{
    std::vector<DocumentVerdict> verdicts;
    for (const QString& file : catalogueFiles(updateFolder))
        if (id == UUId(identifierTextOf(file)))
            verdicts.push_back(checkDocument(file));
    return verdicts;
}

// Why no document named for `id` loads, for show's message.
std::string whyNotFound(const std::string& updateFolder, const UUId& id, const std::vector<DocumentVerdict>& named)
{
    const std::string shownId = escapedText(id.getValue());
    if (named.empty())
        return "oskaval: no offering " + shownId + ": no document in " + escapedSystemText(updateFolder) +
               " has a file name that begins with it\n";
    std::string text = "oskaval: no offering " + shownId + ": no document named for it loads:\n";
    for (const DocumentVerdict& verdict : named)
        text += verdictText(verdict, "  ");
    return text;
}

int runList(const Invocation& invocation)
{
    const UpdateFolder folder = pointCatalogue(invocation);
    if (!folder.path) {
        writeErr(folder.error + "\n");
        return folder.status;
    }
    const std::list<ServiceOfferingEntity> offerings = Singleton<Oskaval>::instance()->getServiceOfferings();
    writeOut(invocation.json ? offeringsJson(offerings) : offeringTable(offerings));

    const std::size_t seen = catalogueFiles(*folder.path).size();
    if (seen > offerings.size()) {
        const std::size_t left = seen - offerings.size();
        writeErr("oskaval: " + std::to_string(left) + (left == 1 ? " document" : " documents") + " below " +
                 escapedSystemText(*folder.path) + (left == 1 ? " was" : " were") + " not taken; '" +
                 escapedText(checkCommandFor(invocation)) + "' says why\n");
    }
    return 0;
}

int runShow(const Invocation& invocation)
{
    const UpdateFolder folder = pointCatalogue(invocation);
    if (!folder.path) {
        writeErr(folder.error + "\n");
        return folder.status;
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
    const std::vector<DocumentVerdict> named = documentsNamedFor(*folder.path, id);
    writeErr(whyNotFound(*folder.path, id, named));
    if (invocation.json)
        writeOut(notFoundJson(id.getValue(), named));
    return kExitNotFound;
}

// Adds the warnings that the document checked from `file` draws by itself:
// a misnamed file (not for standard input), an ApplicationId that is no
// UUID, text after a NUL byte, and, with `walkRule` (for a file named by the
// user), a name that the walk would pass over where the file lies.
void addDocumentWarnings(DocumentVerdict& verdict, const QString& file, const WalkRule* walkRule)
{
    const bool named = !isStandardInput(file);
    if (named)
        if (const auto warning = misnamedWarning(verdict))
            verdict.warnings.push_back(*warning);
    if (const auto warning = notAUuidWarning(verdict))
        verdict.warnings.push_back(*warning);
    if (const auto warning = textAfterNulWarning(verdict))
        verdict.warnings.push_back(*warning);
    if (named && walkRule)
        if (const auto warning = passedOverWarning(*walkRule, file))
            verdict.warnings.push_back(*warning);
}

// Checks the files of one walk (a catalogue's update folder, or a folder
// given to check), in walk order: each document's own warnings, and
// identifiers bound twice.
void checkWalk(const std::vector<QString>& files, CheckReport& report)
{
    BoundIdentifiers bound(files);
    for (std::size_t i = 0; i < files.size(); ++i) {
        DocumentVerdict verdict = checkDocument(files[i]);
        addDocumentWarnings(verdict, files[i], nullptr);
        if (const auto warning = bound.record(i, verdict))
            verdict.warnings.push_back(*warning);
        report.print(verdict);
    }
}

// Warns of the names below `folder` that its walk cannot see.
void warnOfUnseenNames(const QString& folder, CheckReport& report)
{
    for (const UnseenName& name : undecodableNames(folder))
        report.printAlone(name.path, undecodableNameWarning(name));
}

// Checks one FILE argument, with the warnings of the document itself.
void checkFile(const QString& file, const WalkRule& walkRule, CheckReport& report)
{
    DocumentVerdict verdict = checkDocument(file);
    addDocumentWarnings(verdict, file, &walkRule);
    report.print(verdict);
}

// The identity of a file, to tell a FILE that already lies in the catalogue
// from the catalogue's own copy of it.
QString identityOf(const QString& file)
{
    const QFileInfo info(file);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

// check --var-path DIR FILE... (or --config): each FILE as a document about
// to join the configured catalogue. The catalogue's documents are judged,
// not printed, so that an ApplicationId that one of them binds already is
// told about the FILE that binds it too; FILEs that lie in the catalogue
// count once. A DIR stands for the documents below it.
int checkJoining(const Invocation& invocation, const WalkRule& walkRule)
{
    const UpdateFolder folder = pointCatalogue(invocation);
    if (!folder.path) {
        writeErr(folder.error + "\n");
        return folder.status;
    }
    std::vector<QString> given;
    for (const QString& argument : invocation.arguments) {
        if (!isStandardInput(argument) && QFileInfo(argument).isDir()) {
            for (const QString& file : listDocumentFiles(argument))
                given.push_back(file);
        } else {
            given.push_back(argument);
        }
    }
    std::set<QString> givenIdentities;
    for (const QString& file : given)
        if (!isStandardInput(file))
            givenIdentities.insert(identityOf(file));

    // The catalogue's documents first, in walk order, then the FILEs.
    std::vector<QString> files;
    for (const QString& file : catalogueFiles(*folder.path))
        if (givenIdentities.count(identityOf(file)) == 0)
            files.push_back(file);
    const std::size_t inCatalogue = files.size();
    files.insert(files.end(), given.begin(), given.end());

    BoundIdentifiers bound(files);
    for (std::size_t i = 0; i < inCatalogue; ++i)
        bound.record(i, checkDocument(files[i]));

    CheckReport report(invocation.json, invocation.quiet, invocation.strict);
    for (std::size_t i = inCatalogue; i < files.size(); ++i) {
        DocumentVerdict verdict = checkDocument(files[i]);
        addDocumentWarnings(verdict, files[i], &walkRule);
        if (const auto warning = bound.record(i, verdict))
            verdict.warnings.push_back(*warning);
        report.print(verdict);
    }
    return report.finish();
}

// check: every FILE of `invocation` (every document below a DIR), or,
// without FILE, every document of the configured catalogue. Returns the
// highest result (0, 2 INVALID_CONTENT, 3 LOAD_FAILED), kExitStrictWarning
// for a warning under --strict, or the status of a catalogue that cannot be
// pointed at.
int runCheck(const Invocation& invocation)
{
    if (invocation.arguments.isEmpty()) {
        const UpdateFolder folder = pointCatalogue(invocation);
        if (!folder.path) {
            writeErr(folder.error + "\n");
            return folder.status;
        }
        CheckReport report(invocation.json, invocation.quiet, invocation.strict);
        checkWalk(catalogueFiles(*folder.path), report);
        warnOfUnseenNames(fileNameOf(*folder.path), report);
        return report.finish();
    }

    const WalkRule walkRule;
    if (invocation.varPath || invocation.config)
        return checkJoining(invocation, walkRule);
    CheckReport report(invocation.json, invocation.quiet, invocation.strict);
    for (const QString& argument : invocation.arguments) {
        if (!isStandardInput(argument) && QFileInfo(argument).isDir()) {
            const std::list<QString> files = listDocumentFiles(argument);
            checkWalk(std::vector<QString>(files.begin(), files.end()), report);
            warnOfUnseenNames(argument, report);
        } else {
            checkFile(argument, walkRule, report);
        }
    }
    return report.finish();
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

// explain: the entry of one code, or of every code.
int runExplain(const Invocation& invocation)
{
    if (!invocation.arguments.isEmpty()) {
        // The parser has checked that the code is known.
        writeOut(codeEntryText(*findCode(invocation.arguments.first().toStdString())));
        return 0;
    }
    std::string text;
    for (const CodeEntry& entry : codeTable())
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
    // The library's lines that the command's own messages explain: 103 (no
    // update folder) for list and show, whose folder is pointed at first;
    // for show also 131 (no offering) and 213 (a document named for it that
    // cannot be read), which its reasons for each candidate cover.
    std::set<int> covered;
    if (invocation.command == Invocation::Command::List)
        covered = {kLineNoUpdatePath};
    else if (invocation.command == Invocation::Command::Show)
        covered = {kLineNoUpdatePath, kLineNotFound, kLineNotOpened};
    Logger::getDefaultInstance()->setSink(libraryLineSink(std::move(covered)));
    switch (invocation.command) {
    case Invocation::Command::Help:
        writeOut(usageText());
        return 0;
    case Invocation::Command::Version:
        writeOut(OSKAVAL_TOOL_VERSION "\n");
        return 0;
    case Invocation::Command::List: return runList(invocation);
    case Invocation::Command::Show: return runShow(invocation);
    case Invocation::Command::Check: return runCheck(invocation);
    case Invocation::Command::New: return runNew(invocation);
    case Invocation::Command::Explain: return runExplain(invocation);
    }
    return kExitInternal;
}

}  // namespace oskaval::tool
