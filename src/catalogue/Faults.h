// Faults.h - the fault table: every fault the engine can tell, once.
//
// Every way a document, or an entry of the catalogue's walk, can go wrong
// has one row here: its stable kebab-case code (the name that scripts, CI
// jobs, editors and 'oskaval explain' use; the wording of a message may
// change, its code does not), the result the catalogue gives a document
// with it, its severity, the explanation 'oskaval explain CODE' prints, and
// whether the engine carries a repair for it (Repair.h). The rows cover the
// read faults (a file that cannot be read whole), every fault of the shape,
// the parse and bind faults, the failures of the walk, the warnings, and
// the entries the walk passes over (passedOverFault()). The load's status
// (DocumentLoad::Status) maps onto a row with faultOfLoad(); the manual page
// oskaval(1) lists the same rows.
//
// Threads: constant data and pure functions; any thread.
#pragma once

#include "DocumentLoad.h"
#include "WalkRule.h"

#include <Oskaval.h>

#include <string>
#include <vector>

namespace oskaval {

// How much a fault weighs.
enum class Severity {
    Refusal,     // the catalogue does not take the document (INVALID_CONTENT or LOAD_FAILED)
    Warning,     // the document is taken; something about it will trip a user
    WalkFailure  // the walk could not read a folder or examine an entry: a listing may be cut
};

// One row of the fault table.
struct FaultEntry {
    const char* code;      // e.g. "misnamed-file"
    const char* kind;      // "warning", "INVALID_CONTENT", "LOAD_FAILED" or "walk", as explain shows it
    const char* entry;     // what it means and what to do, one paragraph (explain's text)
    Oskaval::Error error;  // Refusal: the document's result; otherwise SUCCESS
    Severity severity;
    bool repairable;  // the engine may carry a repair for it (each fault says whether it does)
};
using CodeEntry = FaultEntry;

// The table: the shape's faults first, then the parse, bind and read
// faults, the warnings and the walk's failures.
const std::vector<FaultEntry>& faultTable();
inline const std::vector<FaultEntry>& codeTable() { return faultTable(); }

// Returns the row of `code`, written in any case and with or without the
// brackets that follow a message ("[misnamed-file]", "SHAPE-MISMATCH"), or
// nullptr when there is none. Throws nothing.
const FaultEntry* findFault(const std::string& code);
inline const FaultEntry* findCode(const std::string& code) { return findFault(code); }

// Returns the row of `code`, which must be one of the table's (code::k...).
// Throws nothing.
const FaultEntry& faultEntry(const std::string& code);

// Returns the row as 'oskaval explain' prints it: "CODE (KIND)", then the
// paragraph, each ending with a line end. Throws std::bad_alloc.
std::string codeEntryText(const FaultEntry& entry);

// Returns the paragraph of `entry` that explain prints and SARIF's rules
// describe: its entry, and for a repairable code the sentence that says
// that oskaval fix makes the repair. Throws std::bad_alloc.
std::string faultExplanation(const FaultEntry& entry);

// Returns the code of a load that did not take its document, as far as its
// status tells it (the text may tell a finer one: not-utf-8, a shape
// fault); nullptr for LOADED. Throws nothing.
const char* faultOfLoad(DocumentLoad::Status status);

// Returns the code of the warning or failure an entry the walk passed over
// for `why` may draw (NONE and the reasons that draw nothing give nullptr;
// whether a name looks like a document decides the rest, DocumentWarnings.h).
// Throws nothing.
const char* passedOverFault(PassedOver why);

// The codes used in the code (each one is in the table).
namespace code {
inline constexpr char kShapeMismatch[] = "shape-mismatch";
inline constexpr char kNotWellFormed[] = "not-well-formed";
inline constexpr char kNotUtf8[] = "not-utf-8";
inline constexpr char kNotBindable[] = "not-bindable";
inline constexpr char kCannotOpen[] = "cannot-open";
inline constexpr char kNotRegularFile[] = "not-a-regular-file";
inline constexpr char kTooLarge[] = "too-large";
inline constexpr char kOutOfMemory[] = "out-of-memory";
inline constexpr char kReadFailed[] = "read-failed";
inline constexpr char kMisnamedFile[] = "misnamed-file";
inline constexpr char kDuplicateApplicationId[] = "duplicate-application-id";
inline constexpr char kPassedOverName[] = "passed-over-name";
inline constexpr char kNotAUuid[] = "not-a-uuid";
inline constexpr char kTextAfterNul[] = "text-after-nul";
inline constexpr char kUndecodableName[] = "undecodable-name";
inline constexpr char kPassedOverDocument[] = "passed-over-document";
inline constexpr char kNotPortableXml[] = "not-portable-xml";
inline constexpr char kFolderNotRead[] = "folder-not-read";
inline constexpr char kEntryNotExamined[] = "entry-not-examined";

// The shape's common faults, each INVALID_CONTENT as shape-mismatch is.
inline constexpr char kByteOrderMark[] = "byte-order-mark";
inline constexpr char kUtf16[] = "utf-16";
inline constexpr char kDeclarationAttribute[] = "declaration-attribute";
inline constexpr char kDeclarationQuotes[] = "declaration-quotes";
inline constexpr char kDeclarationVersion[] = "declaration-version";
inline constexpr char kCommentWithWords[] = "comment-with-words";
inline constexpr char kMisspeltElement[] = "misspelt-element";
inline constexpr char kElementsOutOfOrder[] = "elements-out-of-order";
inline constexpr char kMissingElement[] = "missing-element";
inline constexpr char kTextAroundApplicationId[] = "text-around-application-id";
inline constexpr char kBadVersionNumber[] = "bad-version-number";
}  // namespace code

}  // namespace oskaval
