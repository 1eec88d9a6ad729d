// Warnings.h - what check says besides its verdict.
//
// A warning changes no verdict; it names what a user of the catalogue would
// trip over: a file name that does not begin with the document's
// ApplicationId (so that 'oskaval show' cannot find it), an ApplicationId
// bound by more than one document of a catalogue (and which one a lookup
// returns), an ApplicationId that is no UUID, text after a NUL byte that the
// catalogue ignores, a file that the catalogue's walk would pass over, and a
// name below the update folder that the walk cannot decode. Identifiers
// are compared as the catalogue compares them, through UUId's equality; the
// walk's rule is the catalogue's WalkRule.
//
// Threads: one thread per object; the functions may run on any thread.
#pragma once

#include "Check.h"

#include "catalogue/CatalogueFiles.h"

#include <QString>

#include <cstddef>
#include <optional>
#include <string>
#include <unordered_map>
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
// regular file at `file` if it lay where it lies in an update folder
// (WalkRule::takesWhereItLies); nothing otherwise. Throws std::bad_alloc.
std::optional<Warning> passedOverWarning(const WalkRule& rule, const QString& file);

// A name below an update folder that its walk cannot see.
struct UnseenName {
    std::string path;  // the folder's path and the name, as bytes
    bool isFolder = false;
};

// Returns the names below `folder` that the walk cannot see because they
// are not valid in the file-name encoding: files named *.xml and folders,
// looked for with readdir() in the folders the walk enters (none hidden;
// a folder reached again through a link is not read twice). Empty on
// Windows, whose names are UTF-16. Throws std::bad_alloc.
std::vector<UnseenName> undecodableNames(const QString& folder);

// Returns the warning for one of those names. Throws std::bad_alloc.
Warning undecodableNameWarning(const UnseenName& name);

// Across a whole catalogue: which documents bind each ApplicationId, and
// which one a lookup of it returns.
class BoundIdentifiers {
public:
    // For the files of one walk, in walk order; keeps a reference to
    // `files`. Throws std::bad_alloc.
    explicit BoundIdentifiers(const std::vector<QString>& files);

    // Records the verdict on files[index] (called in walk order) and returns
    // the warning when an earlier document binds the same ApplicationId.
    // Throws std::bad_alloc.
    std::optional<Warning> record(std::size_t index, const DocumentVerdict& verdict);

private:
    std::string lookupWinner(const UUId& id, std::size_t index) const;

    const std::vector<QString>& m_files;
    std::vector<UUId> m_names;  // the identifier each file's name offers
    std::vector<bool> m_taken;
    // The documents taken so far, grouped by the ApplicationId they bind;
    // found through a key that equal identifiers share (see Warnings.cpp).
    struct Binders {
        UUId id;
        std::vector<std::size_t> files;
    };
    std::vector<Binders> m_binders;
    std::unordered_multimap<std::string, std::size_t> m_bindersByKey;
};

}  // namespace oskaval::tool
