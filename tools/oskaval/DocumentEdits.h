// DocumentEdits.h - the changes fix makes to one document, as data.
//
// A repair is a set of byte ranges of the file, each with its replacement,
// and perhaps a new file name. fix applies the edits (appliedEdits()), has
// the catalogue judge the result, and then writes it (SafeWrite.h) or prints
// it as a diff (UnifiedDiff.h): every consumer takes the same data, so what
// --diff shows is exactly what a write would do.
//
// Threads: values and pure functions; any thread.
#pragma once

#include <QByteArray>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace oskaval::tool {

// The bytes [offset, offset + length) of a file, replaced by `replacement`
// (an insertion when length is 0, a removal when replacement is empty).
struct ByteEdit {
    std::size_t offset = 0;
    std::size_t length = 0;
    std::string replacement;
};

struct DocumentEdits {
    std::vector<ByteEdit> edits;      // in the order of their offsets, none overlapping
    std::optional<QByteArray> rename; // a new bare file name in the same folder

    bool isEmpty() const { return edits.empty() && !rename; }
};

// Returns `edits` in the order of their offsets, without those that overlap
// one before them (of two repairs of the same bytes the first stays; the
// rest waits for the next round). Throws std::bad_alloc.
std::vector<ByteEdit> orderedEdits(std::vector<ByteEdit> edits);

// Returns `bytes` with `edits` (ordered, none overlapping, each within the
// bytes) applied, in one pass. Throws std::bad_alloc.
QByteArray appliedEdits(const QByteArray& bytes, const std::vector<ByteEdit>& edits);

}  // namespace oskaval::tool
