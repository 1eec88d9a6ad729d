// The warnings of check: misnamed files, identifiers bound twice or not
// UUIDs, text after a NUL, files the walk passes over or cannot decode, and
// the failures of the walk.
#include "Warnings.h"

#include "Codes.h"
#include "FileNames.h"
#include "UuidText.h"
#include "catalogue/Identifier.h"
#include "catalogue/PathNames.h"

#include <UUId.h>

#include <cstdint>
#include <utility>

namespace oskaval::tool {
namespace {

// A key that equal identifiers share, to find a group without comparing
// with every other: a hash of the text with its ASCII letters blotted out,
// so that no rule of letter case is stated here. Within a key, UUId's
// equality decides.
std::uint64_t groupKey(const std::string& id)
{
    std::uint64_t key = 14695981039346656037ull;  // FNV-1a
    for (const char c : id) {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        key = (key ^ static_cast<unsigned char>(letter ? '*' : c)) * 1099511628211ull;
    }
    return key;
}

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

}  // namespace

std::optional<Warning> misnamedWarning(const DocumentVerdict& verdict)
{
    if (verdict.result != Oskaval::SUCCESS)
        return std::nullopt;
    // One rule for every document a check judges on this thread, its storage
    // reused.
    thread_local LookupRule rule{UUId()};
    rule.setId(verdict.applicationId);
    if (rule.isCandidate(verdict.file))
        return std::nullopt;
    return Warning{code::kMisnamedFile, "the file name does not begin with its ApplicationId, so 'oskaval show " +
                                            verdict.applicationId + "' does not find it"};
}

std::optional<Warning> notAUuidWarning(const DocumentVerdict& verdict)
{
    if (verdict.result != Oskaval::SUCCESS || isUuidText(verdict.applicationId))
        return std::nullopt;
    return Warning{code::kNotAUuid, "ApplicationId " + verdict.applicationId +
                                        " is not a UUID in hexadecimal digits; 'oskaval show' cannot look it up"};
}

std::optional<Warning> textAfterNulWarning(const DocumentVerdict& verdict)
{
    if (verdict.result != Oskaval::SUCCESS || !verdict.ignoredTail)
        return std::nullopt;
    const DocumentLoad::IgnoredTail& tail = *verdict.ignoredTail;
    return Warning{code::kTextAfterNul, "a NUL byte at line " + std::to_string(tail.line) + ", column " +
                                            std::to_string(tail.column) +
                                            " ends the text the catalogue reads; what follows it is ignored"};
}

std::optional<Warning> passedOverWarning(const WalkRule& rule, const QString& file)
{
    if (!namesRegularFile(file))
        return std::nullopt;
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
    if (entry.isFolder || entry.why == PassedOver::WALKED_ALREADY || !looksLikeDocument(entry.systemPath))
        return std::nullopt;
    return Warning{code::kPassedOverDocument, "the catalogue passes over this file: " + whyPassedOver(entry.why)};
}

Warning walkFailure(const WalkEntry& entry)
{
    if (entry.why == PassedOver::NOT_READ)
        return Warning{code::kFolderNotRead, "the catalogue's walk cannot read this folder, so a document in it may "
                                             "be left out: " + entry.reason};
    return Warning{code::kEntryNotExamined,
                   "the catalogue's walk cannot tell what this entry is, so it leaves it out: " + entry.reason};
}

BoundIdentifiers::BoundIdentifiers(const std::vector<QString>& files) : m_files(files)
{
    m_taken.reserve(files.size());
    m_binders.reserve(files.size());
    std::size_t places = 16;
    while (places < 2 * files.size())
        places *= 2;
    m_bindersByKey.assign(places, {0, 0});
}

std::optional<Warning> BoundIdentifiers::record(std::size_t index, const DocumentVerdict& verdict)
{
    m_taken.push_back(verdict.result == Oskaval::SUCCESS);
    if (verdict.result != Oskaval::SUCCESS)
        return std::nullopt;
    UUId id(verdict.applicationId);
    const std::uint64_t key = groupKey(verdict.applicationId);
    const std::size_t mask = m_bindersByKey.size() - 1;
    std::size_t slot = static_cast<std::size_t>(key) & mask;
    while (m_bindersByKey[slot].second != 0 && m_bindersByKey[slot].first != key)
        slot = (slot + 1) & mask;
    std::size_t& first = m_bindersByKey[slot].second;
    Binders* binders = nullptr;
    for (std::size_t group = first; group != 0 && !binders; group = m_binders[group - 1].sameKey)
        if (m_binders[group - 1].id == id)
            binders = &m_binders[group - 1];
    if (!binders) {
        // A new group, before the others of its key.
        m_bindersByKey[slot].first = key;
        m_binders.push_back(Binders{std::move(id), index, 1, first, 0});
        first = m_binders.size();
        return std::nullopt;
    }
    ++binders->count;
    const std::size_t before = binders->count - 2;  // besides the first and this one
    std::string message = "ApplicationId " + verdict.applicationId + " is also bound by " + nameOf(binders->first);
    if (before > 0)
        message += " and " + std::to_string(before) + (before == 1 ? " more document" : " more documents") +
                   " before this one";
    return Warning{code::kDuplicateApplicationId, message + "; " + lookupAnswer(*binders, index)};
}

std::string BoundIdentifiers::nameOf(std::size_t index) const { return systemFileName(m_files[index]).toStdString(); }

// What "oskaval show ID" returns by the catalogue's lookup rule, as far as
// the documents judged up to `index` and the names after it tell. Each
// candidate is looked at once over all the calls for one identifier.
std::string BoundIdentifiers::lookupAnswer(Binders& binders, std::size_t index)
{
    const std::string show = "'oskaval show " + binders.id.getValue() + "'";
    if (!m_namesKeyed) {
        std::string name;
        for (std::size_t k = 0; k < m_files.size(); ++k) {
            identifierTextOf(m_files[k], name);
            m_namedFor[groupKey(name)].push_back(k);
        }
        m_namesKeyed = true;
    }
    if (binders.lookup == 0) {
        Lookup lookup;
        LookupRule rule(binders.id);
        const auto named = m_namedFor.find(groupKey(binders.id.getValue()));
        if (named != m_namedFor.end())
            for (const std::size_t k : named->second)
                if (rule.isCandidate(m_files[k]))
                    lookup.candidates.push_back(k);
        m_lookups.push_back(std::move(lookup));
        binders.lookup = m_lookups.size();
    }
    Lookup& lookup = m_lookups[binders.lookup - 1];
    // The candidates up to `index` have been judged: the first one taken is
    // what a lookup returns.
    while (!lookup.found && lookup.next < lookup.candidates.size() && lookup.candidates[lookup.next] <= index) {
        if (m_taken[lookup.candidates[lookup.next]])
            lookup.found = true;
        else
            ++lookup.next;
    }
    if (lookup.found)
        return show + " returns " + nameOf(lookup.candidates[lookup.next]);
    if (lookup.candidates.empty())
        return show + " finds none of them: no file name begins with it";
    const std::size_t later = lookup.candidates.size() - lookup.next;
    if (later == 0)
        return show + " finds none of them: no document named for it loads";
    if (later == 1)
        return show + " returns " + nameOf(lookup.candidates[lookup.next]) + ", named for it, if it loads";
    return show + " returns the first that loads of the " + std::to_string(later) +
           " documents named for it that follow, from " + nameOf(lookup.candidates[lookup.next]);
}

}  // namespace oskaval::tool
