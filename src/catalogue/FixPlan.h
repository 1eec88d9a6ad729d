// FixPlan.h - what fix would do to one document, decided before a byte is
// written.
//
// planFix() takes the document's bytes and name, applies every repair of
// its faults (RepairSource.h), judges the result again and repairs what
// that shows, for a few rounds until nothing is left to repair, and then
// has the catalogue's own loading judge the last result. The plan writes
// only a document that the catalogue takes and whose ApplicationId and
// VersionNumber are the ones the author wrote: those of the document when
// the catalogue took it already, or else text that stands as a value in the
// original (in its own encoding), so a repair can drop what stands around a
// value but never make one up. Otherwise the plan writes nothing and names
// the faults that need the author.
//
// The edits are kept against the original bytes however many rounds made
// them, so that a write and a diff of them show the same change. The plan
// lives in the engine so that every consumer that applies repairs (oskaval
// fix, an editor's "fix all") holds the result to the same rule.
//
// Threads: pure functions; any thread.
#pragma once

#include "Faults.h"

#include "DocumentEdits.h"
#include "RepairSource.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <string>
#include <vector>

namespace oskaval {

struct FixPlan {
    enum Outcome {
        TAKEN_AS_IS,  // nothing to change: the catalogue takes it as it is
        FIXED,        // `fixed` (and `rename`) is a document the catalogue takes
        NEEDS_AUTHOR  // a fault without a repair remains (`remaining`), or the
                      // repaired document would not keep its values (`why`); nothing is written
    };
    Outcome outcome = NEEDS_AUTHOR;
    std::vector<Edit> edits;           // FIXED: against the original bytes
    std::optional<QByteArray> rename;  // FIXED: its new bare name
    QByteArray fixed;                  // FIXED: the bytes to write
    std::vector<FaultCode> repaired;   // the codes repaired, in the order met
    // NEEDS_AUTHOR: the faults left, their offsets in the original bytes
    // (the place in the document as it lies, which nothing changed).
    std::vector<RepairableFault> remaining;
    std::string why;            // NEEDS_AUTHOR without a fault left: why nothing is written
    std::string applicationId;  // TAKEN_AS_IS, FIXED: what it binds to
    unsigned int versionNumber = 0;
};

// Plans the repair of the document `bytes` (as it lies on disk) named
// `fileName` (a bare name). Throws std::bad_alloc, and what the catalogue's
// shape check throws.
FixPlan planFix(const QByteArray& bytes, const QString& fileName);

// The edits of several rounds, each made against the result of the one
// before, kept as edits of the original bytes.
class EditTrail {
public:
    explicit EditTrail(const QByteArray& original);

    // Applies `edits` (ordered, none overlapping) to the current bytes.
    // Throws std::bad_alloc.
    void apply(const std::vector<Edit>& edits);
    // Returns the current bytes: the original with edits() applied.
    const QByteArray& current() const { return m_current; }
    // Returns the edits that turn the original into current(), ordered and
    // none overlapping. Throws std::bad_alloc.
    std::vector<Edit> edits() const;
    // Returns the offset in the original of the byte at `offset` in
    // current(); for a byte that a repair put there, where that repair's
    // bytes began.
    std::size_t originalOffset(std::size_t offset) const;

private:
    struct Piece {
        bool original;  // [at, at + length) of the original; otherwise `text`
        std::size_t at;
        std::size_t length;
        std::string text;
    };
    const QByteArray& m_original;
    std::vector<Piece> m_pieces;
    QByteArray m_current;
};

}  // namespace oskaval
