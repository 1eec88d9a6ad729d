// BoundIdentifiers.h - the duplicate-application-id warning of check.
//
// Across a whole catalogue, which documents bind each ApplicationId, and
// which one a lookup of it returns. Identifiers are compared as the
// catalogue compares them, through UUId's equality; the lookup rule is the
// catalogue's (LookupRule, catalogue/Identifier.h).
//
// Threads: one thread per object.
#pragma once

#include "KeptPaths.h"

#include "catalogue/Identifier.h"
#include "catalogue/Verdict.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <optional>
#include <string>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

namespace oskaval::tool {

// Across a whole catalogue: which documents bind each ApplicationId, and
// which one a lookup of it returns. Every document after the first that
// binds an identifier draws one warning of a bounded length: it names the
// first binder, says how many more bound it before, and names the document
// a lookup returns (or the next candidate, while none taken is known), so
// that the warnings of k documents binding one identifier take time and
// space linear in k.
//
// The documents are added in walk order as the walk meets them. Where no
// document judged so far is what a lookup returns, the answer depends on
// the names still to come: such a warning's answer is left pending, and
// answer() words it once the walk has added every document (allAdded()).
class BoundIdentifiers {
public:
    // A warning whose lookup answer waits for the end of the walk; its
    // message ends where the answer is to follow.
    struct Pending {
        std::size_t group = 0;
        std::size_t index = 0;
    };
    struct Bound {
        Warning warning;
        std::optional<Pending> pending;
    };

    BoundIdentifiers() = default;
    // For the documents `files`, in walk order, all added at once. Throws
    // std::bad_alloc.
    explicit BoundIdentifiers(const std::vector<QString>& files);

    // Adds the next document of the walk, whose path's bytes are
    // `systemPath` (POSIX) or whose path is `path` (Windows), as KeptPaths
    // takes them, and returns its index. Throws std::bad_alloc.
    std::size_t add(const QByteArray& systemPath);
    std::size_t add(const QString& path);
    // Says that every document of the walk has been added.
    void allAdded() { m_allAdded = true; }

    // Records the verdict on the document at `index` (called in walk order,
    // for every index) and returns the warning when an earlier document
    // binds the same ApplicationId: whole, or pending while the documents
    // still to come decide what a lookup returns. Throws std::bad_alloc.
    std::optional<Bound> record(std::size_t index, const DocumentVerdict& verdict);

    // Returns what a lookup returns for `pending`, to follow its warning's
    // message; only after allAdded(). Throws std::bad_alloc.
    std::string answer(const Pending& pending);

private:
    // What a lookup of one identifier bound twice returns, as far as the
    // documents judged so far tell.
    struct Lookup {
        std::uint64_t key = 0;                // the key of the identifier
        std::vector<std::size_t> candidates;  // the documents named for it, in walk order
        std::size_t keyedSeen = 0;            // how many of the key's names were looked at
        std::size_t next = 0;                 // the candidates before it were refused
        LookupWinner winner;                  // found(): candidates[next] was taken, a lookup returns it
    };
    struct Binders {
        std::size_t idFrom = 0;  // its text, as the first document binds it, in m_idTexts
        std::size_t idSize = 0;
        std::size_t first = 0;    // the first document that binds it
        std::size_t count = 1;    // the documents that bind it so far
        std::size_t sameKey = 0;  // 1 + the next group with the same key; 0: none
        std::size_t lookup = 0;   // 1 + its Lookup, made at the second binder; 0: none yet
    };

    std::size_t& firstGroupOf(std::uint64_t key);
    void growKeys();
    Lookup& lookupOf(Binders& binders);
    std::optional<std::string> knownAnswer(Binders& binders, std::size_t index);
    std::string answerAfter(Binders& binders, std::size_t index);
    std::string nameOf(std::size_t index) const;
    std::string idTextOf(const Binders& binders) const;

    KeptPaths m_files;
    bool m_allAdded = false;
    std::vector<bool> m_taken;
    // The documents taken so far, grouped by the ApplicationId they bind;
    // found through a key that equal identifiers share (see Warnings.cpp).
    std::vector<Binders> m_binders;
    // The groups' identifiers, one after another: every document taken
    // starts a group, so each keeps no string of its own.
    std::string m_idTexts;
    // Open addressing, linear probing: for each key in use, its first group
    // (1 + index; 0: a free slot). At least twice as many slots as groups.
    std::vector<std::pair<std::uint64_t, std::size_t>> m_bindersByKey;
    std::vector<Lookup> m_lookups;
    // The documents by the key of the identifier their name offers, the
    // first m_namesKeyed of them, keyed only once an identifier is bound
    // twice.
    std::unordered_map<std::uint64_t, std::vector<std::size_t>> m_namedFor;
    std::size_t m_namesKeyed = 0;
};

}  // namespace oskaval::tool
