// The commands: list, show, check, new, explain and lsp, and the one dispatch.
#include "Commands.h"

#include "catalogue/Verdict.h"
#include "catalogue/Faults.h"
#include "lsp/Server.h"
#include "CommandLine.h"
#include "Escaping.h"
#include "Fix.h"
#include "catalogue/FileNames.h"
#include "catalogue/FileVerdict.h"
#include "Licenses.h"
#include "Printing.h"
#include "catalogue/Place.h"
#include "BoundIdentifiers.h"
#include "catalogue/DocumentWarnings.h"
#include "CheckReport.h"
#include "ProjectFile.h"
#include "catalogue/CatalogueWalk.h"
#include "catalogue/ErrorLine.h"
#include "catalogue/PathNames.h"
#include "catalogue/UpdateFolder.h"

#include <ConfigurationManager.h>
#include <Logger.h>
#include <Oskaval.h>
#include <UUId.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <algorithm>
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
// Returns why a walk, with this process's rights, would find nothing in
// the folder at `path` however many documents it held, or nothing when it
// can read it (or when `path` is no folder at all): a folder on the way may
// not be entered, or the folder itself may not be listed or entered. Asked
// before the walk starts, so that such a folder ends the command with exit
// status 4 and one message, as a folder that is not configured does.
std::optional<std::string> whyFolderCannotBeRead(const QByteArray& path)
{
    const auto reason = [](int error) { return std::error_code(error, std::generic_category()).message(); };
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
        ConfigurationManager::LoadFailure failure = ConfigurationManager::NOT_A_CONFIGURATION;
        if (!configuration()->loadFile(systemFileName(*invocation.config).toStdString(), &reason, &failure))
            return UpdateFolder{std::nullopt, "oskaval: " + escapedSystemText(reason),
                                failure == ConfigurationManager::SYSTEM_FAILURE ? kExitInternal : kExitUsage};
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
        return UpdateFolder{std::nullopt,
                            "oskaval: the update folder " + escapedSystemText(folder) +
                                " cannot be read: its name is not valid in the system's file-name "
                                "encoding",
                            kExitNoUpdateFolder};
    while (name.size() > 1 && name.endsWith(QLatin1Char('/')))
        name.chop(1);
#ifndef _WIN32
    if (const std::optional<std::string> why = whyFolderCannotBeRead(QFile::encodeName(name)))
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

// An entry's name as check shows it, in the file-name encoding: as the
// queries' walk spells it (on Windows with "/", as the documents' paths
// are), or the walked bytes where that spelling cannot hold the name.
std::string shownNameOf(const WalkEntry& entry)
{
    return entry.pathDecodable ? narrowPathOf(entry.path) : entry.systemPath.toStdString();
}

// What a command that walks the catalogue says of a failure of the walk on
// standard error: list and show have no summary to carry it.
std::string walkFailureNote(const WalkEntry& entry)
{
    return "oskaval: " + escapedSystemText(shownNameOf(entry)) + ": " + escapedText(walkFailure(entry).message) + "\n";
}

int runList(const Invocation& invocation)
{
    const UpdateFolder folder = pointCatalogue(invocation);
    if (!folder.path) {
        writeErr(folder.error + "\n");
        return folder.status;
    }
    // One walk: the engine's, which judges each document as the library's
    // listing does and says what it passes over. JSON is written as the
    // records come; the table, whose columns fit the widest row, keeps them.
    std::optional<OfferingsJson> json;
    if (invocation.format == Invocation::Format::Json)
        json.emplace();
    std::list<ServiceOfferingEntity> offerings;
    std::size_t refused = 0;
    // Hidden folders stay unread: a listing takes nothing from them.
    CatalogueWalk walk(fileNameOf(*folder.path), HiddenFolders::LEAVE_UNREAD);
    EntryFate fate;
    ServiceOfferingEntity record;
    while (walk.next(fate, record)) {
        if (fate.fate == EntryFate::TAKEN) {
            if (json)
                json->add(record);
            else
                offerings.push_back(record);
        } else if (fate.fate == EntryFate::REFUSED) {
            ++refused;
            // What the library logs of such a document, as the tool's note.
            if (fate.load.isReadFailure())
                writeErr(libraryNote(cannotOpenErrorLine(narrowPathOf(fate.entry.path))));
        } else if (fate.entry.isWalkFailure()) {
            writeErr(walkFailureNote(fate.entry));
        }
    }
    if (json)
        json->finish();
    else
        writeOut(offeringTable(offerings));
    if (refused > 0) {
        writeErr("oskaval: " + std::to_string(refused) + (refused == 1 ? " document" : " documents") + " below " +
                 escapedSystemText(*folder.path) + (refused == 1 ? " was" : " were") + " not taken; '" +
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
    // The engine's lookup: the candidates in walk order, up to the winner.
    CatalogueLookup lookup(fileNameOf(*folder.path), id);
    std::vector<DocumentVerdict> named;
    EntryFate fate;
    ServiceOfferingEntity record;
    while (lookup.next(fate, record)) {
        if (fate.entry.isWalkFailure()) {
            writeErr(walkFailureNote(fate.entry));
        } else if (fate.fate == EntryFate::TAKEN) {
            writeOut(invocation.format == Invocation::Format::Json ? offeringJson(record) : offeringTable({record}));
            return 0;
        } else {
            named.push_back(verdictOf(fate, record, QByteArray::fromStdString(*folder.path)));
        }
    }
    writeErr(whyNotFound(*folder.path, id, named));
    if (invocation.format == Invocation::Format::Json)
        writeOut(notFoundJson(id.getValue(), named));
    return kExitNotFound;
}

// The duplicate warnings whose answer (what a lookup returns) waits for
// the end of the walk, in the order of their slots (CheckReport::slotMarker()).
using PendingAnswers = std::vector<BoundIdentifiers::Pending>;

// Checks one entry met by the walk (checkWalk()). A duplicate warning whose
// answer waits for the end of the walk is printed with a slot for it, and
// from then on the report is held back until the answers are known.
void checkEntry(EntryFate& fate, const ServiceOfferingEntity& record, const QByteArray& walkedFolder,
                BoundIdentifiers& bound, PendingAnswers& pending, CheckReport& report)
{
    if (fate.fate == EntryFate::ENTERED)
        return;
    if (fate.fate == EntryFate::PASSED_OVER) {
        const WalkEntry& entry = fate.entry;
        if (entry.isWalkFailure())
            report.walkFailed(shownNameOf(entry), walkFailure(entry));
        else
            report.passedOver(shownNameOf(entry), passedOverEntryWarning(entry));
        return;
    }
#ifdef _WIN32
    const std::size_t index = bound.add(fate.entry.path);
#else
    const std::size_t index = bound.add(fate.entry.systemPath);
#endif
    DocumentVerdict verdict = verdictOf(std::move(fate), record, walkedFolder);
    addDocumentWarnings(verdict, verdict.file, nullptr);
    if (std::optional<BoundIdentifiers::Bound> duplicate = bound.record(index, verdict)) {
        verdict.warnings.push_back(std::move(duplicate->warning));
        if (duplicate->pending) {
            report.holdOutput();
            verdict.warnings.back().message += report.slotMarker(pending.size());
            pending.push_back(*duplicate->pending);
        }
    }
    placeWarnings(verdict);
    report.print(verdict);
}

// Checks one walk of the engine (a catalogue's update folder, or a folder
// given to check), in walk order, as the walk meets each entry: each
// document with its own warnings and identifiers bound twice, each entry
// passed over (warned of when it looks like a document), each failure of
// the walk. What is said is said at once, unless a warning before it waits
// for the end of the walk.
//
// The walk loads a few documents at a time and check then words them
// together: the catalogue's loading and check's own work each stay in the
// processor's instruction cache for a run of documents, rather than
// pushing each other out at every one.
void checkWalk(CatalogueWalk& walk, const QByteArray& walkedFolder, CheckReport& report)
{
    constexpr std::size_t kRun = 32;
    BoundIdentifiers bound;
    PendingAnswers pending;
    std::vector<std::pair<EntryFate, ServiceOfferingEntity>> run(kRun);
    for (bool more = true; more;) {
        std::size_t met = 0;
        while (met < kRun && (more = walk.next(run[met].first, run[met].second)))
            ++met;
        for (std::size_t i = 0; i < met; ++i)
            checkEntry(run[i].first, run[i].second, walkedFolder, bound, pending, report);
    }
    bound.allAdded();
    std::vector<std::string> answers;
    answers.reserve(pending.size());
    for (const BoundIdentifiers::Pending& one : pending)
        answers.push_back(bound.answer(one));
    report.releaseHeld(answers);
}

// True when `verdict` is on a FILE argument that does not exist or cannot
// be opened: no input to judge, rather than a document refused.
bool isMissingFile(const DocumentVerdict& verdict)
{
    return verdict.result == Oskaval::LOAD_FAILED && verdict.code == code::kCannotOpen;
}

// The verdict on one FILE argument, with the warnings of the document
// itself: standard input judged as --stdin-filename's PATH where it names
// one.
DocumentVerdict fileVerdict(const QString& file, const Invocation& invocation, const WalkRule& walkRule)
{
    if (isStandardInput(file) && invocation.stdinFilename)
        return judgeStandardInputAsFile(*invocation.stdinFilename, walkRule);
    return checkFileAlone(file, walkRule);
}

// What a report says of a FILE that does not exist or cannot be opened.
std::string missingFileFailure(const DocumentVerdict& verdict)
{
    return escapedSystemText(systemFileName(verdict.file).toStdString()) + ": " + verdict.message;
}

// Checks one FILE argument, with the warnings of the document itself.
// Returns false when it does not exist or cannot be opened.
bool checkFile(const QString& file, const Invocation& invocation, const WalkRule& walkRule, CheckReport& report)
{
    DocumentVerdict verdict = fileVerdict(file, invocation, walkRule);
    placeWarnings(verdict);
    report.print(verdict);
    if (!isMissingFile(verdict))
        return true;
    report.runFailed(missingFileFailure(verdict));
    return false;
}

// True when `argument` names a folder: a DIR of check, walked by its bytes
// also where its name does not decode.
bool isFolderArgument(const QString& argument) { return !isStandardInput(argument) && namesFolder(argument); }

// The identity of a file, to tell a FILE that already lies in the catalogue
// from the catalogue's own copy of it.
QString identityOf(const QString& file)
{
    const QFileInfo info(file);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

// Why the folder DIR of check cannot be walked at all, as the message of
// exit status 4 says it; nothing when it can.
std::optional<std::string> whyFolderArgumentCannotBeRead(const QString& argument)
{
#ifndef _WIN32
    if (const std::optional<std::string> why = whyFolderCannotBeRead(systemFileName(argument)))
        return "oskaval: the folder " + escapedText(systemFileName(argument).toStdString()) +
               " cannot be read: " + escapedText(*why);
#else
    (void)argument;
#endif
    return std::nullopt;
}

// check --var-path DIR FILE... (or --config): each FILE as a document about
// to join the configured catalogue. The catalogue's documents are judged,
// not printed, so that an ApplicationId that one of them binds already is
// told about the FILE that binds it too; FILEs that lie in the catalogue,
// and a FILE named twice, count once; a failure of the catalogue's walk is
// told. A DIR stands for the documents below it, and what its walk passes
// over is told too.
int checkJoining(const Invocation& invocation, const WalkRule& walkRule)
{
    CheckReport report(invocation);
    const UpdateFolder folder = pointCatalogue(invocation);
    if (!folder.path)
        return report.abandon(folder.error, folder.status);
    bool unreadableFolder = false;
    // Each FILE, with the folder it is checked in: a DIR for the documents
    // below it, otherwise the folder it is named in.
    struct Given {
        QString file;
        std::optional<QByteArray> folder;
    };
    std::vector<Given> given;
    for (const QString& argument : invocation.arguments) {
        if (!isFolderArgument(argument)) {
            given.push_back(Given{argument, std::nullopt});
            continue;
        }
        if (const std::optional<std::string> why = whyFolderArgumentCannotBeRead(argument)) {
            writeErr(*why + "\n");
            report.runFailed(why->substr(std::string("oskaval: ").size()));
            unreadableFolder = true;
            continue;
        }
        for (WalkEntry& entry : walkEntries(systemFileName(argument))) {
            if (entry.kind == WalkEntry::DOCUMENT)
                given.push_back(Given{argumentFromSystem(entry.systemPath), systemFileName(argument)});
            else if (entry.isWalkFailure())
                report.walkFailed(shownNameOf(entry), walkFailure(entry));
            else if (entry.kind == WalkEntry::PASSED_OVER)
                report.passedOver(shownNameOf(entry), passedOverEntryWarning(entry));
        }
    }
    // A file named twice (or through two paths) is one document: judged
    // once, so that it is never told it binds its own identifier. Standard
    // input judged as PATH stands in PATH's place: the catalogue's copy of
    // PATH is left out, so that the text replaces it.
    const auto nameOf = [&invocation](const QString& file) {
        return isStandardInput(file) && invocation.stdinFilename ? *invocation.stdinFilename : file;
    };
    std::set<QString> givenIdentities;
    given.erase(std::remove_if(given.begin(), given.end(),
                               [&](const Given& one) {
                                   const QString named = nameOf(one.file);
                                   return !isStandardInput(named) && !givenIdentities.insert(identityOf(named)).second;
                               }),
                given.end());

    // The catalogue's documents first, in walk order, then the FILEs.
    std::vector<QString> files;
    std::vector<WalkEntry> catalogue;
    for (WalkEntry& entry : walkEntries(fileNameOf(*folder.path))) {
        if (entry.isWalkFailure())
            report.walkFailed(shownNameOf(entry), walkFailure(entry));
        else if (entry.kind == WalkEntry::DOCUMENT && givenIdentities.count(identityOf(entry.path)) == 0) {
            files.push_back(entry.path);
            catalogue.push_back(std::move(entry));
        }
    }
    const std::size_t inCatalogue = files.size();
    for (const Given& one : given)
        files.push_back(nameOf(one.file));

    BoundIdentifiers bound(files);
    for (std::size_t i = 0; i < inCatalogue; ++i) {
        ServiceOfferingEntity record;
        const EntryFate fate = judgeEntry(std::move(catalogue[i]), record);
        bound.record(i, verdictOf(fate, record, QByteArray::fromStdString(*folder.path)));
    }
    bool missingFile = false;
    for (std::size_t i = inCatalogue; i < files.size(); ++i) {
        const Given& one = given[i - inCatalogue];
        DocumentVerdict verdict;
        if (isStandardInput(one.file) && invocation.stdinFilename) {
            verdict = judgeStandardInputAsFile(*invocation.stdinFilename, walkRule);
        } else {
            verdict = checkDocument(files[i], one.folder);
            addDocumentWarnings(verdict, files[i], &walkRule);
        }
        if (std::optional<BoundIdentifiers::Bound> duplicate = bound.record(i, verdict))
            verdict.warnings.push_back(std::move(duplicate->warning));
        placeWarnings(verdict);
        // A document of a DIR that cannot be read is refused as the
        // catalogue's own would be.
        report.print(verdict);
        if (!one.folder && isMissingFile(verdict)) {
            missingFile = true;
            report.runFailed(missingFileFailure(verdict));
        }
    }
    return report.finish(unreadableFolder ? std::optional<int>(kExitNoUpdateFolder)
                         : missingFile    ? std::optional<int>(kExitNoInput)
                                          : std::nullopt);
}

// check: every FILE of `invocation` (every document below a DIR), or,
// without FILE, every document of the configured catalogue. Returns the
// highest result (0, 2 INVALID_CONTENT, 3 LOAD_FAILED, a failure of the
// walk counting as LOAD_FAILED), kExitStrictWarning for a warning under
// --strict, kExitNoUpdateFolder when the catalogue cannot be pointed at or
// a DIR cannot be read, or else kExitNoInput when a FILE does not exist or
// cannot be opened.
int runCheck(const Invocation& invocation)
{
    if (invocation.arguments.isEmpty()) {
        CheckReport report(invocation);
        const UpdateFolder folder = pointCatalogue(invocation);
        if (!folder.path)
            return report.abandon(folder.error, folder.status);
        CatalogueWalk walk(fileNameOf(*folder.path));
        checkWalk(walk, QByteArray::fromStdString(*folder.path), report);
        return report.finish();
    }

    const WalkRule walkRule;
    if (invocation.varPath || invocation.config)
        return checkJoining(invocation, walkRule);
    CheckReport report(invocation);
    bool unreadableFolder = false;
    bool missingFile = false;
    for (const QString& argument : invocation.arguments) {
        if (!isFolderArgument(argument)) {
            missingFile = !checkFile(argument, invocation, walkRule, report) || missingFile;
            continue;
        }
        if (const std::optional<std::string> why = whyFolderArgumentCannotBeRead(argument)) {
            writeErr(*why + "\n");
            report.runFailed(why->substr(std::string("oskaval: ").size()));
            unreadableFolder = true;
            continue;
        }
        CatalogueWalk walk(systemFileName(argument));
        checkWalk(walk, systemFileName(argument), report);
    }
    return report.finish(unreadableFolder ? std::optional<int>(kExitNoUpdateFolder)
                         : missingFile    ? std::optional<int>(kExitNoInput)
                                          : std::nullopt);
}

// fix: the FILEs and DIRs of `invocation`, or the configured catalogue.
// --var-path and --config are checked with FILEs too, as check's are.
int runFixCommand(const Invocation& invocation)
{
    std::optional<std::string> catalogue;
    if (invocation.arguments.isEmpty() || invocation.varPath || invocation.config) {
        const UpdateFolder folder = pointCatalogue(invocation);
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
