// Codes.h - the stable codes of check's explanations and warnings.
//
// Every explanation of a document that the catalogue does not take, and
// every warning, carries one short kebab-case code that scripts and CI jobs
// may match on: the wording of a message may change, its code does not. This
// file's table is the one list of codes; 'oskaval explain CODE' prints an
// entry, and the manual page oskaval(1) lists the same entries.
//
// Threads: constant data; any thread.
#pragma once

#include <string>
#include <vector>

namespace oskaval {

// One code and what it means.
struct CodeEntry {
    const char* code;   // e.g. "misnamed-file"
    const char* kind;   // "warning", "INVALID_CONTENT", "LOAD_FAILED" or "walk"
    const char* entry;  // what it means and what to do, one paragraph
};

// The codes, explanations' first, then the warnings'.
const std::vector<CodeEntry>& codeTable();

// Returns the entry of `code`, written in any case and with or without the
// brackets that follow a message ("[misnamed-file]", "SHAPE-MISMATCH"), or
// nullptr when there is none.
const CodeEntry* findCode(const std::string& code);

// Returns the entry as 'oskaval explain' prints it: "CODE (KIND)", then the
// paragraph, each ending with a line end. Throws std::bad_alloc.
std::string codeEntryText(const CodeEntry& entry);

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
