/*
 * Repairs a document in memory round by round and boils the rounds down to one list of edits of
 * its original bytes, or to a refusal. planFix() drives the loop: it collects the edits of the
 * fixable faults, hands them to an EditTrail, and judges the trail's new bytes under the new name.
 * The trail holds the current bytes beside a list of pieces that says where each stretch came
 * from, and both change together in apply(). The text helpers serve the last test alone, for a
 * document that was not taken at first.
 */
#include "FixPlan.h"

#include <algorithm>
#include <cctype>

namespace oskaval {
namespace {

// A repair that reveals a fault, which another repair reveals in turn, is
// unusual past two rounds; the bound keeps a repair that undoes another
// from going round for ever.
constexpr int kRounds = 8;

// The original's text, to look for the values in: a UTF-16 document (by its
// byte-order mark, or by "<" paired with a NUL byte) decoded to UTF-8, any
// other as it is.
QByteArray textOfValues(const QByteArray& bytes)
{
    if (bytes.size() < 2)
        return bytes;
    const unsigned char a = static_cast<unsigned char>(bytes[0]);
    const unsigned char b = static_cast<unsigned char>(bytes[1]);
    const bool little = (a == 0xFF && b == 0xFE) || (a == '<' && b == 0);
    const bool big = (a == 0xFE && b == 0xFF) || (a == 0 && b == '<');
    if (!little && !big)
        return bytes;
    QString text;
    text.reserve(bytes.size() / 2);
    // A byte-order mark is decoded like any other unit and stays in front of the text; an odd last
    // byte is left out. With the low byte first, 3C 00 gives 0x3C | 0x00 << 8, which is "<".
    for (int i = 0; i + 1 < bytes.size(); i += 2) {
        const unsigned char first = static_cast<unsigned char>(bytes[i]);
        const unsigned char second = static_cast<unsigned char>(bytes[i + 1]);
        text.append(QChar(static_cast<char16_t>(little ? first | second << 8 : first << 8 | second)));
    }
    return text.toUtf8();
}

// The cast matters: std::isalnum is undefined for a negative char, which a byte of 0x80 or more
// can be.
bool isValueCharacter(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '-'; }

// True when `value` stands in `text` as a value of its own: what stands
// right before and after it is no letter, digit or "-".
bool standsAsValue(const QByteArray& text, const std::string& value)
{
    const QByteArray wanted = QByteArray::fromStdString(value);
    // A hit inside a longer word does not end the search, which goes on one byte later: for "abc"
    // in "xabc abc" the hit at 1 fails on the "x" and the one at 5 passes.
    for (int at = text.indexOf(wanted); at >= 0; at = text.indexOf(wanted, at + 1)) {
        const int end = at + static_cast<int>(wanted.size());
        if ((at == 0 || !isValueCharacter(text[at - 1])) && (end == text.size() || !isValueCharacter(text[end])))
            return true;
    }
    return false;
}

// True when a run of digits in `text` has the value `number`.
bool holdsNumber(const QByteArray& text, unsigned int number)
{
    for (int at = 0; at < text.size();) {
        if (!std::isdigit(static_cast<unsigned char>(text[at]))) {
            ++at;
            continue;
        }
        // The run is read whole, so "007" has the value 7 and "123" does not hold 12.
        unsigned long long value = 0;
        bool large = false;
        for (; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])); ++at) {
            value = value * 10 + static_cast<unsigned>(text[at] - '0');
            // Stays set for the rest of the run: a long run wraps `value` round, and the wrapped
            // number could equal `number` by chance.
            large = large || value > 0xFFFFFFFFull;
        }
        if (!large && value == number)
            return true;
    }
    return false;
}

}  // namespace

// Keeps a reference to `original`, not a copy, so those bytes must outlive the trail.
EditTrail::EditTrail(const QByteArray& original) : m_original(original), m_current(original)
{
    m_pieces.push_back(Piece{true, 0, static_cast<std::size_t>(original.size()), std::string()});
}

void EditTrail::apply(const std::vector<Edit>& edits)
{
    if (edits.empty())
        return;
    std::vector<Piece> pieces;
    std::size_t pieceStart = 0;  // where the piece m_pieces[p] begins in current()
    std::size_t p = 0;
    std::size_t skip = 0;  // of m_pieces[p], the bytes an edit has taken already
    // Copies what lies before `offset` of current(), and drops what lies
    // before `drop`, from where the last call stopped.
    const auto copyUntil = [&](std::size_t offset, bool keep) {
        // One walk over the old pieces serves the whole call, as p, pieceStart and skip carry over
        // between calls; offsets must therefore never go back. Take "abcdef" with bytes [2, 3)
        // replaced by "XYZ": [0, 2) is kept, "XYZ" is added, "c" is skipped, and [3, 6) is kept,
        // giving "abXYZdef".
        while (p < m_pieces.size()) {
            const Piece& piece = m_pieces[p];
            const std::size_t length = piece.original ? piece.length : piece.text.size();
            const std::size_t pieceEnd = pieceStart + length;
            const std::size_t from = pieceStart + skip;
            const std::size_t to = std::min(pieceEnd, offset);
            if (to > from && keep) {
                if (piece.original)
                    pieces.push_back(Piece{true, piece.at + (from - pieceStart), to - from, std::string()});
                else
                    pieces.push_back(Piece{false, 0, 0, piece.text.substr(from - pieceStart, to - from)});
            }
            if (offset < pieceEnd) {
                skip = std::max(skip, offset - pieceStart);
                return;
            }
            pieceStart = pieceEnd;
            skip = 0;
            ++p;
        }
    };
    for (const Edit& edit : edits) {
        copyUntil(edit.offset, true);
        if (!edit.replacement.empty())
            pieces.push_back(Piece{false, 0, 0, edit.replacement});
        copyUntil(edit.offset + edit.length, false);
    }
    // The tail is measured on the bytes from before this round, which the offsets refer to, so
    // m_current may change only after this.
    copyUntil(static_cast<std::size_t>(m_current.size()), true);
    m_pieces = std::move(pieces);
    m_current = appliedEdits(m_current, edits);
}

std::vector<Edit> EditTrail::edits() const
{
    std::vector<Edit> edits;
    std::size_t expected = 0;  // where the original would go on
    std::string pending;
    // Closes the gap between the last kept stretch and `upTo`. Neighbouring new pieces have
    // gathered in `pending` and come out as one edit; a gap without new text is a deletion. Text
    // that one round put in and a later one took out leaves no trace.
    const auto flush = [&](std::size_t upTo) {
        if (upTo != expected || !pending.empty())
            edits.push_back(Edit{expected, upTo - expected, pending});
        pending.clear();
    };
    for (const Piece& piece : m_pieces) {
        if (!piece.original) {
            pending += piece.text;
            continue;
        }
        flush(piece.at);
        expected = piece.at + piece.length;
    }
    flush(static_cast<std::size_t>(m_original.size()));
    return edits;
}

std::size_t EditTrail::originalOffset(std::size_t offset) const
{
    std::size_t start = 0;
    std::size_t lastOriginalEnd = 0;
    for (const Piece& piece : m_pieces) {
        const std::size_t length = piece.original ? piece.length : piece.text.size();
        // In "abXYZdef", made from "abcdef" as in apply(), offset 4 lies in the new text and gives
        // 2, while offset 5 is the "d" and gives 3. An offset at or past the end gives the
        // original's size.
        if (offset < start + length)
            return piece.original ? piece.at + (offset - start) : lastOriginalEnd;
        if (piece.original)
            lastOriginalEnd = piece.at + piece.length;
        start += length;
    }
    return static_cast<std::size_t>(m_original.size());
}

FixPlan planFix(const QByteArray& bytes, const QString& fileName)
{
    FixPlan plan;
    EditTrail trail(bytes);
    QString name = fileName;
    std::optional<QByteArray> rename;
    const DocumentFaults first = faultsOf(bytes, fileName);
    DocumentFaults faults = first;
    // However the loop ends, by the break or by the bound, `faults` describes trail.current()
    // under `name`; the code after it relies on that.
    for (int round = 0; round < kRounds; ++round) {
        std::vector<Edit> edits;
        std::optional<QByteArray> renameNow;
        for (const RepairableFault& fault : faults.faults) {
            // A fault without a repair does not stop the round: the repairs of others may clear
            // it, and the next judgement tells.
            if (!fault.isFixable())
                continue;
            edits.insert(edits.end(), fault.edits.begin(), fault.edits.end());
            if (fault.rename)
                renameNow = fault.rename;
            if (std::find(plan.repaired.begin(), plan.repaired.end(), fault.code) == plan.repaired.end())
                plan.repaired.push_back(fault.code);
        }
        // A rename to the name already held is no progress; without this test it would keep the
        // loop going up to the bound.
        if (edits.empty() && (!renameNow || QString::fromUtf8(*renameNow) == name))
            break;
        trail.apply(orderedEdits(std::move(edits)));
        if (renameNow) {
            rename = renameNow;
            name = QString::fromUtf8(*renameNow);
        }
        faults = faultsOf(trail.current(), name);
    }

    // Faults are listed as remaining only when the catalogue refuses the last result. After the
    // bound is reached they may include fixable ones.
    if (!faults.taken) {
        plan.outcome = FixPlan::NEEDS_AUTHOR;
        for (RepairableFault& fault : faults.faults) {
            // The fault was found in the repaired bytes, so its offset is mapped back through the
            // trail in its last state.
            fault.offset = trail.originalOffset(fault.offset);
            plan.remaining.push_back(std::move(fault));
        }
        return plan;
    }
    plan.applicationId = faults.applicationId;
    plan.versionNumber = faults.versionNumber;
    const std::vector<Edit> edits = trail.edits();
    if (edits.empty() && !rename) {
        plan.outcome = FixPlan::TAKEN_AS_IS;
        return plan;
    }
    // A document taken at first has bound values to compare with. One that was refused is searched
    // as text instead: the identifier must stand there on its own, and some run of digits must
    // have the version's value, so a repair from "007" to "7" passes.
    const bool keepsValues = first.taken ? faults.applicationId == first.applicationId &&
                                               faults.versionNumber == first.versionNumber
                                         : standsAsValue(textOfValues(bytes), faults.applicationId) &&
                                               holdsNumber(textOfValues(bytes), faults.versionNumber);
    if (!keepsValues) {
        plan.outcome = FixPlan::NEEDS_AUTHOR;
        plan.why = "the repaired document would bind an ApplicationId or VersionNumber that the document does not "
                   "hold; nothing is written";
        return plan;
    }
    plan.outcome = FixPlan::FIXED;
    plan.edits = edits;
    plan.rename = rename;
    plan.fixed = trail.current();
    return plan;
}

}  // namespace oskaval
