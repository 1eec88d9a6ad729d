// The warnings a document draws by itself, and those of the entries the
// walk passes over or cannot examine.
#include "DocumentWarnings.h"

#include "Faults.h"
#include "FileNames.h"
#include "Identifier.h"
#include "MisnamedRule.h"
#include "UuidText.h"

#include <UUId.h>

#include <memory>

namespace oskaval {
namespace {

// True when the last name of `systemPath` holds ".xml" in any case.
bool looksLikeDocument(const QByteArray& systemPath)
{
    // Without a slash lastIndexOf() gives -1, so mid(0) keeps the whole path as the name.
    const int slash = systemPath.lastIndexOf('/');
    return systemPath.mid(slash + 1).toLower().contains(".xml");
}

// Words the fate for the end of passedOverEntryWarning()'s message; a fate without a sentence here
// falls back to its bare name from fateName().
std::string whyPassedOver(Fate fate)
{
    switch (fate) {
    case Fate::NamePattern: return "it reads only files named *.xml";
    case Fate::Hidden: return "its name makes it hidden";
    case Fate::BelowHiddenFolder: return "it lies in a hidden folder, which the walk does not enter";
    case Fate::NotRegularFile: return "it is not a regular file, or a link that leads nowhere";
    default: return fateName(fate);
    }
}

// Returns the thread's rule (MisnamedRule.h), or one kept in `own`. Throws
// std::bad_alloc.
LookupRule& misnamedRule(std::unique_ptr<LookupRule>& own)
{
    if (LookupRule* const kept = threadMisnamedRule())
        return *kept;
    // The caller owns this rule through `own`, so the returned reference lasts only as long as
    // that pointer keeps it.
    own = std::make_unique<LookupRule>(UUId());
    return *own;
}

}  // namespace

// Compares through the same LookupRule type whether the thread keeps one or not, and offers a
// rename only where the identifier has the form of a UUID.
std::optional<Warning> misnamedWarning(const DocumentVerdict& verdict)
{
    if (!verdict.record)
        return std::nullopt;
    const std::string& applicationId = verdict.record->applicationId;
    // One rule for every document a check judges on this thread, its storage
    // reused.
    std::unique_ptr<LookupRule> own;
    LookupRule& rule = misnamedRule(own);
    // A kept rule may still hold the identifier of the document judged before, so it must be set
    // anew before isCandidate() is asked.
    rule.setId(applicationId);
    if (rule.isCandidate(verdict.file))
        return std::nullopt;
    Warning warning{FaultCode::MisnamedFile, "the file name does not begin with its ApplicationId, so 'oskaval show " +
                                                 quotedIdentifier(applicationId) + "' does not find it"};
    // Only an identifier that can be a file name's beginning names the file.
    if (isUuidText(applicationId))
        warning.repair = Repair{{}, applicationId + ".xml", "rename the file to " + applicationId + ".xml"};
    return warning;
}

std::optional<Warning> notAUuidWarning(const DocumentVerdict& verdict)
{
    // An empty record means that no document was taken, so there is no ApplicationId to judge.
    if (!verdict.record || isUuidText(verdict.record->applicationId))
        return std::nullopt;
    return Warning{FaultCode::NotAUuid, "ApplicationId " + quotedIdentifier(verdict.record->applicationId) +
                                            " is not a UUID in hexadecimal digits; 'oskaval show' cannot look it up"};
}

std::optional<Warning> textAfterNulWarning(const DocumentVerdict& verdict)
{
    if (!verdict.record || !verdict.record->ignoresTextAfterNul)
        return std::nullopt;
    // Where the NUL is, in the file's bytes, as the warning's place says.
    const std::optional<Place> nul = verdict.record->places.nul;
    // The place may be unknown; the message then leaves out line and column and still reads as a
    // sentence.
    const std::string where = nul ? " at line " + std::to_string(nul->line) + ", column " + std::to_string(nul->column)
                                  : std::string();
    // The place goes in here already, so placeWarnings() leaves this warning as it is.
    return Warning{FaultCode::TextAfterNul,
                   "a NUL byte" + where + " ends the text the catalogue reads; what follows it is ignored", nul};
}

std::optional<Warning> notPortableXmlWarning(const DocumentVerdict& verdict)
{
    if (!verdict.record || !verdict.record->places.notPortable)
        return std::nullopt;
    // Made without a place: placeWarnings() later copies places.notPortable into it.
    return Warning{FaultCode::NotPortableXml, std::string(verdict.record->places.notPortableWhy) +
                                                  ", so XML tools and the document's schema refuse a document the "
                                                  "catalogue takes"};
}

std::optional<Warning> passedOverWarning(const WalkRule& rule, const QString& file)
{
    // The name is judged only once it is known to lead to a regular file; passedOverNameWarning()
    // leaves this test out for a file not saved yet.
    if (!namesRegularFile(file))
        return std::nullopt;
    return passedOverNameWarning(rule, file);
}

std::optional<Warning> passedOverNameWarning(const WalkRule& rule, const QString& file)
{
    // Comes before the rule, so that a name such as "x.xml" with an undecodable byte draws the
    // message on encoding, not the one on pattern and hidden folders.
    if (holdsUndecodableBytes(file))
        return Warning{FaultCode::PassedOverName, "in an update folder the catalogue would pass over this file: its "
                                                  "name is not valid in the system's file-name encoding"};
    if (rule.takesWhereItLies(file))
        return std::nullopt;
    return Warning{FaultCode::PassedOverName,
                   "in an update folder the catalogue would pass over this file: it reads "
                   "only files named *.xml, and none that is hidden or lies in a hidden folder"};
}

std::optional<Warning> passedOverEntryWarning(const WalkEntry& entry)
{
    if (entry.fate == Fate::UndecodableName) {
        // A folder is reported whatever its name, since documents below it are missed with it; a
        // file only when its name holds ".xml".
        if (!entry.isFolder && !looksLikeDocument(entry.systemPath))
            return std::nullopt;
        return Warning{FaultCode::UndecodableName,
                       std::string(entry.isFolder ? "the name of this folder" : "this file name") +
                           " is not valid in the file-name encoding, so the catalogue's walk does not see " +
                           (entry.isFolder ? "it or any document in it" : "it")};
    }
    // The walk's rule says which reasons draw a warning, and its code.
    const std::optional<FaultCode> code = passedOverFault(entry.fate);
    // Fates such as Entered or WalkedAlready have no code and draw nothing. A hidden ".a.xml" gets
    // PassedOverDocument, while a hidden "notes.txt" has the same code but fails the name test.
    if (entry.isFolder || !code || !looksLikeDocument(entry.systemPath))
        return std::nullopt;
    return Warning{*code, "the catalogue passes over this file: " + whyPassedOver(entry.fate)};
}

// Every fate but NotRead is worded as an entry that could not be examined, so callers must pass
// only failures of the walk. The system's reason, kept in the entry, ends both messages.
Warning walkFailure(const WalkEntry& entry)
{
    if (entry.fate == Fate::NotRead)
        return Warning{FaultCode::FolderNotRead,
                       "the catalogue's walk cannot read this folder, so a document in it may be left out: " +
                           entry.reason};
    return Warning{FaultCode::EntryNotExamined,
                   "the catalogue's walk cannot tell what this entry is, so it leaves it out: " + entry.reason};
}

// Works on the warnings already in the verdict, so it must run after they are added; one added
// later stays without a place until the next call. Calling it again is harmless, as places once
// set are kept.
void placeWarnings(DocumentVerdict& verdict) noexcept
{
    if (!verdict.record)
        return;
    const DocumentPlaces& places = verdict.record->places;
    for (Warning& warning : verdict.warnings) {
        if (warning.place)
            continue;
        // Codes not listed here keep no place: MisnamedFile, for one, concerns the file's name and
        // not a spot in its bytes.
        if (warning.code == FaultCode::NotAUuid || warning.code == FaultCode::DuplicateApplicationId)
            warning.place = places.applicationId;
        else if (warning.code == FaultCode::TextAfterNul)
            warning.place = places.nul;
        else if (warning.code == FaultCode::NotPortableXml)
            warning.place = places.notPortable;
    }
}

}  // namespace oskaval
