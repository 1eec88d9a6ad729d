// DocumentEdits.h - the edits of several repairs of one document, made at
// once.
//
// A repair is a set of byte ranges of the file, each with its replacement,
// and perhaps a new file name (the engine's Repair, catalogue/Repair.h). fix
// gathers the edits of every fault of a document, orders them, and applies
// them in one pass over its bytes. The edits are a value: whatever writes
// the document and whatever shows them as a diff take the same ones, so a
// diff shows exactly what a write would do.
//
// Threads: values and pure functions; any thread.
#pragma once

#include "Repair.h"

#include <QByteArray>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace oskaval {

// Returns `edits` in the order of their offsets, without those that overlap
// one before them (of two repairs of the same bytes the first stays; the
// rest waits for the next round). Throws std::bad_alloc.
std::vector<Edit> orderedEdits(std::vector<Edit> edits);

// Returns `bytes` with `edits` (ordered, none overlapping, each within the
// bytes) applied, in one pass. Throws std::bad_alloc.
QByteArray appliedEdits(const QByteArray& bytes, const std::vector<Edit>& edits);

}  // namespace oskaval
