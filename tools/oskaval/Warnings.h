// Warnings.h - what check says besides its verdict.
//
// A warning changes no verdict; it names what a user of the catalogue would
// trip over: a file name that does not begin with the document's
// ApplicationId (so that 'oskaval show' cannot find it), an ApplicationId
// bound by more than one document of a catalogue (and which one a lookup
// returns), an ApplicationId that is no UUID, text after a NUL byte that the
// catalogue ignores, a file given to check that the catalogue's walk would
// pass over, and, from the engine's walk, every entry it passes over that
// looks like a document and every name it cannot decode. A folder the walk
// cannot read, or an entry it cannot examine, is a failure of the walk
// rather than a warning (walkFailure()). Identifiers are compared as the
// catalogue compares them, through UUId's equality; the walk's rule and the
// lookup rule are the catalogue's (WalkRule, LookupRule).
//
// Threads: one thread per object; the functions may run on any thread.
#pragma once

#include "Check.h"
#include "KeptPaths.h"

#include "catalogue/EntryWalk.h"
#include "catalogue/WalkRule.h"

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

// Returns the warning when `verdict` took a document whose file name does
// not begin with its ApplicationId; nothing otherwise. Throws
// std::bad_alloc.
std::optional<Warning> misnamedWarning(const DocumentVerdict& verdict);

// Returns the warning when `verdict` took a document whose ApplicationId
// is not a UUID in hexadecimal digits (the 8-4-4-4-12 form, either case);
// nothing otherwise. Throws std::bad_alloc.
std::optional<Warning> notAUuidWarning(const DocumentVerdict& verdict);

// Returns the warning when `verdict` took a document whose text ended at a
// NUL byte that more followed; nothing otherwise. Throws std::bad_alloc.
std::optional<Warning> textAfterNulWarning(const DocumentVerdict& verdict);

// Returns the warning when the catalogue's walk would pass over the
// regular file at `file` (given to check by name) if it lay where it lies
// in an update folder (WalkRule::takesWhereItLies); nothing otherwise.
// Throws std::bad_alloc.
std::optional<Warning> passedOverWarning(const WalkRule& rule, const QString& file);
// As passedOverWarning(), judged by the name alone, whatever `file` names
// now (a file about to be saved under it may not exist yet).
std::optional<Warning> passedOverNameWarning(const WalkRule& rule, const QString& file);

// Returns the warning for `entry`, which the engine's walk passed over: for
// a name it cannot decode (a folder, or a name that looks like a document),
// undecodable-name; for another entry that looks like a document (a file
// whose name holds ".xml" in any case: hidden, below a hidden folder, not a
// regular file, or named X.xml.txt), passed-over-document; nothing for the
// rest (a README.txt, a folder met again). Throws std::bad_alloc.
std::optional<Warning> passedOverEntryWarning(const WalkEntry& entry);

// Returns what check says of a failure of the walk (`entry.isWalkFailure()`):
// a folder it cannot read, naming the system's reason, or an entry it
// cannot examine. Throws std::bad_alloc.
Warning walkFailure(const WalkEntry& entry);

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
        bool found = false;                   // candidates[next] was taken: a lookup returns it
    };
    struct Binders {
        std::size_t idFrom = 0;  // its text, as the first document binds it, in m_idTexts
        std::size_t idSize = 0;
        std::size_t first = 0;   // the first document that binds it
        std::size_t count = 1;   // the documents that bind it so far
        std::size_t sameKey = 0; // 1 + the next group with the same key; 0: none
        std::size_t lookup = 0;  // 1 + its Lookup, made at the second binder; 0: none yet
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
