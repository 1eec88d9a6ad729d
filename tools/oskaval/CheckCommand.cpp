// check: the engine's verdicts, with the tool's duplicate warning, printed
// by the report.
#include "CheckCommand.h"

#include "BoundIdentifiers.h"
#include "CheckReport.h"
#include "Escaping.h"
#include "ExitStatus.h"
#include "FolderAccess.h"
#include "PointedCatalogue.h"
#include "Printing.h"
#include "catalogue/CatalogueWalk.h"
#include "catalogue/DocumentWarnings.h"
#include "catalogue/FileIdentity.h"
#include "catalogue/FileNames.h"
#include "catalogue/FileVerdict.h"
#include "catalogue/Faults.h"
#include "catalogue/PathNames.h"
#include "catalogue/Verdict.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace oskaval::tool {
namespace {

// The duplicate warnings whose answer (what a lookup returns) waits for
// the end of the walk, in the order of their slots (CheckReport::slotMarker()).
using PendingAnswers = std::vector<BoundIdentifiers::Pending>;

// Checks one entry met by the walk (checkWalk()). A duplicate warning whose
// answer waits for the end of the walk is printed with a slot for it, and
// from then on the report is held back until the answers are known.
void checkEntry(EntryFate& fate, const ServiceOfferingEntity& record, const QByteArray& walkedFolder,
                BoundIdentifiers& bound, PendingAnswers& pending, CheckReport& report)
{
    if (fate.fate() == Fate::Entered)
        return;
    if (isPassedOver(fate.fate())) {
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
    const Fault* const first = verdict.firstFault();
    return verdict.result == Oskaval::LOAD_FAILED && first != nullptr && first->code == FaultCode::CannotOpen;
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
    return escapedSystemText(systemFileName(verdict.file).toStdString()) + ": " + verdict.faults.front().message;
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

// Why the folder DIR of check cannot be walked at all, as the message of
// exit status 4 says it; nothing when it can.
std::optional<std::string> whyFolderArgumentCannotBeRead(const QString& argument)
{
    if (const std::optional<std::string> why = whyFolderCannotBeRead(systemFileName(argument)))
        return "oskaval: the folder " + escapedText(systemFileName(argument).toStdString()) +
               " cannot be read: " + escapedText(*why);
    return std::nullopt;
}

// True when the folder DIR of check can be walked; otherwise says why, on
// standard error and as a failure of the run, and returns false.
bool isReadableFolderArgument(const QString& argument, CheckReport& report)
{
    const std::optional<std::string> why = whyFolderArgumentCannotBeRead(argument);
    if (!why)
        return true;
    writeErr(*why + "\n");
    report.runFailed(why->substr(std::string("oskaval: ").size()));
    return false;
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
    const PointedCatalogue folder = pointCatalogue(invocation);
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
        if (!isReadableFolderArgument(argument, report)) {
            unreadableFolder = true;
            continue;
        }
        for (WalkEntry& entry : walkEntries(systemFileName(argument))) {
            if (entry.fate == Fate::Document)
                given.push_back(Given{argumentFromSystem(entry.systemPath), systemFileName(argument)});
            else if (entry.isWalkFailure())
                report.walkFailed(shownNameOf(entry), walkFailure(entry));
            else if (isPassedOver(entry.fate))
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
    FileIdentities givenFiles;
    given.erase(std::remove_if(given.begin(), given.end(),
                               [&](const Given& one) {
                                   const QString named = nameOf(one.file);
                                   return !isStandardInput(named) && !givenFiles.add(named);
                               }),
                given.end());

    // The catalogue's documents first, in walk order, then the FILEs.
    std::vector<QString> files;
    std::vector<WalkEntry> catalogue;
    for (WalkEntry& entry : walkEntries(fileNameOf(*folder.path))) {
        if (entry.isWalkFailure())
            report.walkFailed(shownNameOf(entry), walkFailure(entry));
        else if (entry.fate == Fate::Document && !givenFiles.contains(entry)) {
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

}  // namespace

int runCheck(const Invocation& invocation)
{
    if (invocation.arguments.isEmpty()) {
        CheckReport report(invocation);
        const PointedCatalogue folder = pointCatalogue(invocation);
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
        if (!isReadableFolderArgument(argument, report)) {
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

}  // namespace oskaval::tool
