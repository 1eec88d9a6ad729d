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
    const int slash = systemPath.lastIndexOf('/');
    return systemPath.mid(slash + 1).toLower().contains(".xml");
}

std::string whyPassedOver(PassedOver why)
{
    switch (why) {
    case PassedOver::NAME_PATTERN: return "it reads only files named *.xml";
    case PassedOver::HIDDEN: return "its name makes it hidden";
    case PassedOver::BELOW_HIDDEN_FOLDER: return "it lies in a hidden folder, which the walk does not enter";
    case PassedOver::NOT_REGULAR_FILE: return "it is not a regular file, or a link that leads nowhere";
    default: return passedOverName(why);
    }
}

// Returns the thread's rule (MisnamedRule.h), or one kept in `own`. Throws
// std::bad_alloc.
LookupRule& misnamedRule(std::unique_ptr<LookupRule>& own)
{
    if (LookupRule* const kept = threadMisnamedRule())
        return *kept;
    own = std::make_unique<LookupRule>(UUId());
    return *own;
}

}  // namespace

std::optional<Warning> misnamedWarning(const DocumentVerdict& verdict)
{
    if (verdict.result != Oskaval::SUCCESS)
        return std::nullopt;
    // One rule for every document a check judges on this thread, its storage
    // reused.
    std::unique_ptr<LookupRule> own;
    LookupRule& rule = misnamedRule(own);
    rule.setId(verdict.applicationId);
    if (rule.isCandidate(verdict.file))
        return std::nullopt;
    Warning warning{code::kMisnamedFile, "the file name does not begin with its ApplicationId, so 'oskaval show " +
                                             quotedIdentifier(verdict.applicationId) + "' does not find it"};
    // Only an identifier that can be a file name's beginning names the file.
    if (isUuidText(verdict.applicationId))
        warning.repair = Repair{
            {}, verdict.applicationId + ".xml", "rename the file to " + verdict.applicationId + ".xml"};
    return warning;
}

std::optional<Warning> notAUuidWarning(const DocumentVerdict& verdict)
{
    if (verdict.result != Oskaval::SUCCESS || isUuidText(verdict.applicationId))
        return std::nullopt;
    return Warning{code::kNotAUuid, "ApplicationId " + quotedIdentifier(verdict.applicationId) +
                                        " is not a UUID in hexadecimal digits; 'oskaval show' cannot look it up"};
}

std::optional<Warning> textAfterNulWarning(const DocumentVerdict& verdict)
{
    if (verdict.result != Oskaval::SUCCESS || !verdict.ignoresTextAfterNul)
        return std::nullopt;
    // Where the NUL is, in the file's bytes, as the warning's place says.
    const std::optional<Place> nul = verdict.places ? verdict.places->nul : std::nullopt;
    const std::string where = nul ? " at line " + std::to_string(nul->line) + ", column " + std::to_string(nul->column)
                                  : std::string();
    return Warning{code::kTextAfterNul,
                   "a NUL byte" + where + " ends the text the catalogue reads; what follows it is ignored", nul};
}

std::optional<Warning> notPortableXmlWarning(const DocumentVerdict& verdict)
{
    if (verdict.result != Oskaval::SUCCESS || !verdict.places || !verdict.places->notPortable)
        return std::nullopt;
    return Warning{code::kNotPortableXml, std::string(verdict.places->notPortableWhy) +
                                              ", so XML tools and the document's schema refuse a document the "
                                              "catalogue takes"};
}

std::optional<Warning> passedOverWarning(const WalkRule& rule, const QString& file)
{
    if (!namesRegularFile(file))
        return std::nullopt;
    return passedOverNameWarning(rule, file);
}

std::optional<Warning> passedOverNameWarning(const WalkRule& rule, const QString& file)
{
    if (holdsUndecodableBytes(file))
        return Warning{code::kPassedOverName, "in an update folder the catalogue would pass over this file: its "
                                              "name is not valid in the system's file-name encoding"};
    if (rule.takesWhereItLies(file))
        return std::nullopt;
    return Warning{code::kPassedOverName, "in an update folder the catalogue would pass over this file: it reads "
                                          "only files named *.xml, and none that is hidden or lies in a hidden folder"};
}

std::optional<Warning> passedOverEntryWarning(const WalkEntry& entry)
{
    if (entry.why == PassedOver::UNDECODABLE_NAME) {
        if (!entry.isFolder && !looksLikeDocument(entry.systemPath))
            return std::nullopt;
        return Warning{code::kUndecodableName,
                       std::string(entry.isFolder ? "the name of this folder" : "this file name") +
                           " is not valid in the file-name encoding, so the catalogue's walk does not see " +
                           (entry.isFolder ? "it or any document in it" : "it")};
    }
    // The fault table says which reasons draw a warning, and its code.
    const char* const code = passedOverFault(entry.why);
    if (entry.isFolder || code == nullptr || !looksLikeDocument(entry.systemPath))
        return std::nullopt;
    return Warning{code, "the catalogue passes over this file: " + whyPassedOver(entry.why)};
}

Warning walkFailure(const WalkEntry& entry)
{
    const char* const code = passedOverFault(entry.why);
    if (entry.why == PassedOver::NOT_READ)
        return Warning{code, "the catalogue's walk cannot read this folder, so a document in it may be left out: " +
                                 entry.reason};
    return Warning{code, "the catalogue's walk cannot tell what this entry is, so it leaves it out: " + entry.reason};
}

void placeWarnings(DocumentVerdict& verdict) noexcept
{
    if (!verdict.places)
        return;
    for (Warning& warning : verdict.warnings) {
        if (warning.place)
            continue;
        if (warning.code == code::kNotAUuid || warning.code == code::kDuplicateApplicationId)
            warning.place = verdict.places->applicationId;
        else if (warning.code == code::kTextAfterNul)
            warning.place = verdict.places->nul;
        else if (warning.code == code::kNotPortableXml)
            warning.place = verdict.places->notPortable;
    }
}

}  // namespace oskaval
