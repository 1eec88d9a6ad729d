// Faults.h - the fault table: every fault the engine can tell, once.
//
// Every way a document, or an entry of the catalogue's walk, can go wrong
// is one FaultCode and one row here: its stable kebab-case code (the name
// that scripts, CI jobs, editors and 'oskaval explain' use; the wording of
// a message may change, its code does not), the result the catalogue gives
// a document with it, its severity, the step of the judgement that meets
// it, whether the engine carries a repair for it (Repair.h), and the
// explanation 'oskaval explain CODE' prints. The rows cover the read faults
// (a file that cannot be read whole), every fault of the shape, the parse
// and bind faults, the warnings, the failures of the walk, and the entries
// the walk passes over (passedOverFault()). A reading (DocumentFile.h), a
// load (DocumentLoad.h) and a verdict (Verdict.h) all name their faults by
// FaultCode; the manual page oskaval(1) lists the same rows.
//
// Threads: constant data and pure functions; any thread.
#pragma once

#include <Oskaval.h>

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace oskaval {

// Every fault, in the table's order: the shape's faults first, then the
// parse, bind and read faults, the warnings and the walk's failures.
enum class FaultCode : unsigned char {
    ShapeMismatch,
    ByteOrderMark,
    Utf16,
    DeclarationAttribute,
    DeclarationQuotes,
    DeclarationVersion,
    CommentWithWords,
    MisspeltElement,
    ElementsOutOfOrder,
    MissingElement,
    TextAroundApplicationId,
    BadVersionNumber,
    NotWellFormed,
    NotUtf8,
    NotBindable,
    CannotOpen,
    NotRegularFile,
    TooLarge,
    OutOfMemory,
    ReadFailed,
    MisnamedFile,
    DuplicateApplicationId,
    PassedOverName,
    NotAUuid,
    TextAfterNul,
    UndecodableName,
    PassedOverDocument,
    NotPortableXml,
    FolderNotRead,
    EntryNotExamined
};
inline constexpr std::size_t kFaultCodes = static_cast<std::size_t>(FaultCode::EntryNotExamined) + 1;

// How much a fault weighs.
enum class Severity {
    Refusal,     // the catalogue does not take the document (INVALID_CONTENT or LOAD_FAILED)
    Warning,     // the document is taken; something about it will trip a user
    WalkFailure  // the walk could not read a folder or examine an entry: a listing may be cut
};

// The step of the catalogue's judgement that meets a fault.
enum class FaultStep {
    Read,    // reading the file whole: the queries log the line of a file they cannot read
    Shape,   // the shape check of the text
    Parse,   // the suite's XML parser
    Bind,    // binding the parsed document into the record
    Record,  // a warning on a document that is taken
    Walk     // the walk: an entry it passes over, a folder it cannot read
};

// One row of the fault table.
struct FaultEntry {
    FaultCode id;
    const char* code;      // e.g. "misnamed-file"
    Oskaval::Error error;  // Refusal: the document's result; otherwise SUCCESS
    Severity severity;
    FaultStep step;
    bool repairable;    // the engine may carry a repair for it (each fault says whether it does)
    const char* entry;  // what it means and what to do, one paragraph (explain's text)
};

using FaultTable = std::array<FaultEntry, kFaultCodes>;

// The table, one row per FaultCode in its order.
const FaultTable& faultTable() noexcept;

// Returns the row of `code`. Throws nothing.
const FaultEntry& faultEntry(FaultCode code) noexcept;

// Returns the code's name, e.g. "misnamed-file". Throws nothing.
const char* codeName(FaultCode code) noexcept;

// Returns the row named `name`, written in any case and with or without the
// brackets that follow a message ("[misnamed-file]", "SHAPE-MISMATCH"), or
// nullptr when there is none. Throws nothing.
const FaultEntry* findFault(std::string_view name) noexcept;

// Returns what 'oskaval explain' shows as the row's kind: "warning", "walk",
// or the result of a refusal ("INVALID_CONTENT", "LOAD_FAILED"). Throws
// nothing.
const char* faultKind(const FaultEntry& entry) noexcept;

// Returns the row as 'oskaval explain' prints it: "CODE (KIND)", then the
// paragraph, each ending with a line end. Throws std::bad_alloc.
std::string codeEntryText(const FaultEntry& entry);

// Returns the paragraph of `entry` that explain prints and SARIF's rules
// describe: its entry, and for a repairable code the sentence that says
// that oskaval fix makes the repair. Throws std::bad_alloc.
std::string faultExplanation(const FaultEntry& entry);

}  // namespace oskaval
