// Repair.h - a fault's repair, as data.
//
// A mechanical fault (a byte-order mark, UTF-16, the declaration's quotes or
// its attributes beyond the version, blanks or braces around the
// identifier, an element name in the wrong case, VersionNumber before
// ApplicationId, a file not named for its ApplicationId) carries its repair:
// byte ranges of the file as it was read with their replacements, or a new
// name for the file in the same folder. A repair is never code run later;
// whoever applies it (oskaval fix, an editor's quick fix, a SARIF consumer)
// applies these edits, then judges the result again. No repair changes the
// value of the ApplicationId or the VersionNumber or drops the author's
// words: a fault whose mending would is carried without one, and its
// message says so.
//
// Threads: values and pure functions; any thread.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace oskaval {

// Replace the `length` bytes at `offset` of the file's bytes with
// `replacement` (an insertion when `length` is 0, a deletion when
// `replacement` is empty).
struct Edit {
    std::size_t offset = 0;
    std::size_t length = 0;
    std::string replacement;

    bool operator==(const Edit& other) const
    {
        return offset == other.offset && length == other.length && replacement == other.replacement;
    }
};

struct Repair {
    // The edits, in the order of their offsets, none overlapping another.
    std::vector<Edit> edits;
    // A rename: the file's new name (a name, no folder), in the folder it
    // lies in; empty when the repair renames nothing.
    std::string renameTo;
    // What the repair does, for a person ("remove the byte-order mark").
    std::string description;
};

// Returns `bytes` with every edit of `edits` made (in any order given;
// they are sorted by offset). Returns nothing when two edits overlap (two
// insertions at one offset are made in the order given) or one reaches past
// the end of `bytes`. Throws std::bad_alloc.
std::optional<std::string> applyEdits(std::string_view bytes, std::vector<Edit> edits);

// Returns the offset in the edited bytes of `offset` in the bytes before
// `edits` (sorted, not overlapping) were made; an offset inside a replaced
// range maps to the start of its replacement. Throws nothing.
std::size_t offsetAfterEdits(const std::vector<Edit>& edits, std::size_t offset) noexcept;

// Returns the offset in the bytes before `edits` (sorted, not overlapping)
// were made of `offset` in the edited bytes; an offset inside a
// replacement maps to the start of the range it replaced. Throws nothing.
std::size_t offsetBeforeEdits(const std::vector<Edit>& edits, std::size_t offset) noexcept;

}  // namespace oskaval
