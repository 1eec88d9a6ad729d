// DocumentWarnings.h - what a verdict says besides its result.
//
// A warning changes no verdict; it names what a user of the catalogue would
// trip over: a file name that does not begin with the document's
// ApplicationId (so that a lookup cannot find it), an ApplicationId that is
// no UUID, text after a NUL byte that the catalogue ignores, a file that the
// catalogue's walk would pass over where it lies, and, from the engine's
// walk, every entry it passes over that looks like a document and every name
// it cannot decode. A folder the walk cannot read, or an entry it cannot
// examine, is a failure of the walk rather than a warning (walkFailure()).
// Each warning's code is one of the fault table (Faults.h).
//
// Threads: pure functions; any thread.
#pragma once

#include "EntryWalk.h"
#include "Verdict.h"
#include "WalkRule.h"

#include <QString>

#include <optional>

namespace oskaval {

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

// Returns the warning when `verdict` is on a taken document that XML tools
// or the shipped schema refuse (PortableXml.h), placed by placeWarnings();
// nothing otherwise. Throws std::bad_alloc.
std::optional<Warning> notPortableXmlWarning(const DocumentVerdict& verdict);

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

// Gives the warnings of `verdict` that point into the document (not-a-uuid
// and duplicate-application-id at the ApplicationId element, text-after-nul
// at the NUL byte) and have no place yet their place, from the places found
// in the bytes the verdict was made from (DocumentVerdict::places): nothing
// is read. Throws nothing.
void placeWarnings(DocumentVerdict& verdict) noexcept;

}  // namespace oskaval
