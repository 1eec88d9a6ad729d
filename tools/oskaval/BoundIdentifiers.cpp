// The duplicate-application-id warning: which documents bind each
// ApplicationId, and which one a lookup returns.
#include "BoundIdentifiers.h"

#include "catalogue/Faults.h"
#include "catalogue/Identifier.h"
#include "catalogue/UuidText.h"

#include <UUId.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string_view>
#include <utility>

namespace oskaval::tool {
namespace {

// Copies `size` characters of `text` to `out` with each ASCII letter
// replaced by '*', without a branch, so that the compiler copies many at
// once.
void blotLetters(char* __restrict out, const char* __restrict text, std::size_t size)
{
    for (std::size_t i = 0; i < size; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        out[i] = static_cast<unsigned char>((c | 0x20u) - 'a') < 26u ? '*' : static_cast<char>(c);
    }
}

// A key that equal identifiers share, to find a group without comparing
// with every other: a hash of the text with its ASCII letters blotted out,
// so that no rule of letter case is stated here. Within a key, UUId's
// equality decides.
std::uint64_t groupKey(const std::string& id)
{
    char local[64];
    std::string longer;
    char* blotted = local;
    if (id.size() > sizeof local) {
        longer.resize(id.size());
        blotted = &longer[0];
    }
    blotLetters(blotted, id.data(), id.size());
    return std::hash<std::string_view>{}(std::string_view(blotted, id.size()));
}

}  // namespace

BoundIdentifiers::BoundIdentifiers(const std::vector<QString>& files) : m_allAdded(true)
{
    for (const QString& file : files)
        m_files.add(file);
    m_taken.reserve(files.size());
}

std::size_t BoundIdentifiers::add(const QByteArray& systemPath)
{
    m_files.add(systemPath);
    return m_files.size() - 1;
}

std::size_t BoundIdentifiers::add(const QString& path)
{
    m_files.add(path);
    return m_files.size() - 1;
}

std::size_t& BoundIdentifiers::firstGroupOf(std::uint64_t key)
{
    if (2 * (m_binders.size() + 1) > m_bindersByKey.size())
        growKeys();
    const std::size_t mask = m_bindersByKey.size() - 1;
    std::size_t slot = static_cast<std::size_t>(key) & mask;
    while (m_bindersByKey[slot].second != 0 && m_bindersByKey[slot].first != key)
        slot = (slot + 1) & mask;
    m_bindersByKey[slot].first = key;
    return m_bindersByKey[slot].second;
}

void BoundIdentifiers::growKeys()
{
    std::vector<std::pair<std::uint64_t, std::size_t>> grown(std::max<std::size_t>(64, 2 * m_bindersByKey.size()),
                                                             {0, 0});
    const std::size_t mask = grown.size() - 1;
    for (const auto& used : m_bindersByKey) {
        if (used.second == 0)
            continue;
        std::size_t slot = static_cast<std::size_t>(used.first) & mask;
        while (grown[slot].second != 0)
            slot = (slot + 1) & mask;
        grown[slot] = used;
    }
    m_bindersByKey.swap(grown);
}

std::optional<BoundIdentifiers::Bound> BoundIdentifiers::record(std::size_t index, const DocumentVerdict& verdict)
{
    m_taken.push_back(verdict.record.has_value());
    if (!verdict.record)
        return std::nullopt;
    const std::string& applicationId = verdict.record->applicationId;
    std::size_t& first = firstGroupOf(groupKey(applicationId));
    std::size_t found = 0;
    if (first != 0) {
        const UUId id(applicationId);
        for (std::size_t group = first; group != 0 && found == 0; group = m_binders[group - 1].sameKey)
            if (UUId(idTextOf(m_binders[group - 1])) == id)
                found = group;
    }
    if (found == 0) {
        // A new group, before the others of its key.
        m_binders.push_back(Binders{m_idTexts.size(), applicationId.size(), index, 1, first, 0});
        m_idTexts += applicationId;
        first = m_binders.size();
        return std::nullopt;
    }
    Binders& binders = m_binders[found - 1];
    ++binders.count;
    const std::size_t before = binders.count - 2;  // besides the first and this one
    std::string message = "ApplicationId " + quotedIdentifier(applicationId) + " is also bound by " +
                          nameOf(binders.first);
    if (before > 0)
        message += " and " + std::to_string(before) + (before == 1 ? " more document" : " more documents") +
                   " before this one";
    message += "; ";
    if (std::optional<std::string> known = knownAnswer(binders, index))
        return Bound{Warning{FaultCode::DuplicateApplicationId, message + *known, std::nullopt}, std::nullopt};
    return Bound{Warning{FaultCode::DuplicateApplicationId, message, std::nullopt}, Pending{found - 1, index}};
}

std::string BoundIdentifiers::answer(const Pending& pending)
{
    return answerAfter(m_binders[pending.group], pending.index);
}

std::string BoundIdentifiers::idTextOf(const Binders& binders) const
{
    return m_idTexts.substr(binders.idFrom, binders.idSize);
}

std::string BoundIdentifiers::nameOf(std::size_t index) const { return m_files.systemPath(index).toStdString(); }

// The lookup of one identifier bound twice, its candidates brought up to
// the documents added so far. Each name is keyed once, and each candidate
// looked at once over all the calls for one identifier.
BoundIdentifiers::Lookup& BoundIdentifiers::lookupOf(Binders& binders)
{
    std::string name;
    for (; m_namesKeyed < m_files.size(); ++m_namesKeyed) {
        identifierTextOf(m_files.path(m_namesKeyed), name);
        m_namedFor[groupKey(name)].push_back(m_namesKeyed);
    }
    if (binders.lookup == 0) {
        Lookup lookup;
        lookup.key = groupKey(idTextOf(binders));
        m_lookups.push_back(std::move(lookup));
        binders.lookup = m_lookups.size();
    }
    Lookup& lookup = m_lookups[binders.lookup - 1];
    const auto named = m_namedFor.find(lookup.key);
    if (named != m_namedFor.end() && lookup.keyedSeen < named->second.size()) {
        LookupRule rule{UUId(idTextOf(binders))};
        for (; lookup.keyedSeen < named->second.size(); ++lookup.keyedSeen) {
            const std::size_t k = named->second[lookup.keyedSeen];
            if (rule.isCandidate(m_files.path(k)))
                lookup.candidates.push_back(k);
        }
    }
    return lookup;
}

// What "oskaval show ID" returns by the catalogue's lookup rule when a
// document judged up to `index` tells it, or once every document is added;
// nothing while the documents still to come decide it.
std::optional<std::string> BoundIdentifiers::knownAnswer(Binders& binders, std::size_t index)
{
    Lookup& lookup = lookupOf(binders);
    // The candidates up to `index` have been judged: the first one taken is
    // what a lookup returns, by the lookup's own rule.
    while (!lookup.winner.found() && lookup.next < lookup.candidates.size() &&
           lookup.candidates[lookup.next] <= index) {
        if (!lookup.winner.judged(m_taken[lookup.candidates[lookup.next]]))
            ++lookup.next;
    }
    if (lookup.winner.found())
        return "'oskaval show " + quotedIdentifier(idTextOf(binders)) + "' returns " +
               nameOf(lookup.candidates[lookup.next]);
    if (!m_allAdded)
        return std::nullopt;
    return answerAfter(binders, index);
}

// What a lookup returns when no candidate up to `index` was taken: the
// first that loads of the candidates after it, if any.
std::string BoundIdentifiers::answerAfter(Binders& binders, std::size_t index)
{
    const std::string show = "'oskaval show " + quotedIdentifier(idTextOf(binders)) + "'";
    const Lookup& lookup = lookupOf(binders);
    const auto after = std::upper_bound(lookup.candidates.begin(), lookup.candidates.end(), index);
    const auto later = static_cast<std::size_t>(lookup.candidates.end() - after);
    if (lookup.candidates.empty())
        return show + " finds none of them: no file name begins with it";
    if (later == 0)
        return show + " finds none of them: no document named for it loads";
    if (later == 1)
        return show + " returns " + nameOf(*after) + ", named for it, if it loads";
    return show + " returns the first that loads of the " + std::to_string(later) +
           " documents named for it that follow, from " + nameOf(*after);
}

}  // namespace oskaval::tool
