// Reading a text into the offering shape with an automaton made from the
// shape's pieces.
#include "ShapeReading.h"

#include "ShapePieces.h"
#include "CatalogueFiles.h"
#include "OfferingShape.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <cstring>
#include <stdexcept>
#include <unordered_map>
#include <utility>

namespace oskaval {
namespace {

constexpr std::size_t kRunTailKept = 3;
// A run remembers its length up to kRunTailKept and, inside the declaration,
// whether it holds "?>" and whether its last character is "?".
constexpr std::size_t kRunLengths = kRunTailKept + 1;
constexpr std::size_t kRunStates = kRunLengths * 4;
constexpr std::size_t kDigitsAtMost = 5;

// Room for every place of the shape (about 280 of them).
constexpr std::size_t kMostPlaces = 320;
using PlaceSet = std::bitset<kMostPlaces>;

// The declaration's last run, which the first "?>" after the version ends.
constexpr std::size_t kDeclarationEndRun = kDeclarationPieceCount - 2;

// Sets met beyond this many are forgotten and met again: the memory a
// reading keeps stays bounded whatever the text, and each step still costs
// one computation at most.
constexpr std::size_t kMostSetsKept = 2048;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::size_t placesOf(const ShapePiece& piece)
{
    switch (piece.kind) {
    case PieceKind::Literal: return std::strlen(piece.text);  // the characters matched so far
    case PieceKind::Run: return kRunStates;
    case PieceKind::Digit: return 2;     // none yet, the digit
    case PieceKind::DotDigit: return 3;  // none yet, ".", "." and the digit
    case PieceKind::Identifier: return kIdentifierLength + 1;
    case PieceKind::Digits: return kDigitsAtMost + 1;
    }
    return 0;
}

// The places of the shape, numbered piece by piece, and the sets of them
// met so far with the steps between them.
class ShapeAutomaton {
public:
    ShapeAutomaton()
    {
        std::size_t place = 0;
        for (std::size_t k = 0; k < kShapePieceCount; ++k) {
            m_first.push_back(place);
            place += placesOf(kShapePieces[k]);
        }
        m_accept = place;
        m_first.push_back(m_accept);
        // Only a change of the pieces can outgrow the set; the tests build one.
        if (m_accept >= kMostPlaces)
            throw std::logic_error("the shape has more places than a reading holds");
        PlaceSet start;
        enter(0, start);
        enter(kDeclarationPieceCount, start);  // the declaration is optional
        m_start = add(start);
    }

    int start() const { return m_start; }

    // Returns the set after `set` reads `c`, or -1 when no place is left.
    int step(int& set, unsigned char c)
    {
        int next = m_next[static_cast<std::size_t>(set)][c];
        if (next == kUnknown) {
            if (m_sets.size() >= kMostSetsKept) {
                const PlaceSet kept = m_sets[static_cast<std::size_t>(set)];
                m_sets.clear();
                m_next.clear();
                m_index.clear();
                set = add(kept);
            }
            const PlaceSet after = stepped(m_sets[static_cast<std::size_t>(set)], static_cast<char>(c));
            next = after.none() ? kNone : add(after);
            m_next[static_cast<std::size_t>(set)][c] = next;
        }
        return next;
    }

    const PlaceSet& places(int set) const { return m_sets[static_cast<std::size_t>(set)]; }
    std::size_t first(std::size_t piece) const { return m_first[piece]; }
    std::size_t accept() const { return m_accept; }

private:
    static constexpr int kUnknown = -2;
    static constexpr int kNone = -1;

    int add(const PlaceSet& set)
    {
        const auto found = m_index.find(set);
        if (found != m_index.end())
            return found->second;
        const int index = static_cast<int>(m_sets.size());
        m_sets.push_back(set);
        std::array<int, 256> unknown;
        unknown.fill(kUnknown);
        m_next.push_back(unknown);
        m_index.emplace(set, index);
        return index;
    }

    // Adds the first place of piece `k`, and of the pieces after it that may
    // be empty, to `set`.
    void enter(std::size_t k, PlaceSet& set) const
    {
        for (; k < kShapePieceCount; ++k) {
            set.set(m_first[k]);
            const PieceKind kind = kShapePieces[k].kind;
            if (kind != PieceKind::Run && kind != PieceKind::DotDigit)
                return;
        }
        set.set(m_accept);
    }

    PlaceSet stepped(const PlaceSet& set, char c) const
    {
        PlaceSet next;
        for (std::size_t k = 0; k < kShapePieceCount; ++k) {
            const ShapePiece& piece = kShapePieces[k];
            const std::size_t first = m_first[k];
            const std::size_t count = m_first[k + 1] - first;
            for (std::size_t at = 0; at < count; ++at) {
                if (set[first + at])
                    stepPlace(k, piece, at, c, next);
            }
        }
        return next;
    }

    void stepPlace(std::size_t k, const ShapePiece& piece, std::size_t at, char c, PlaceSet& next) const
    {
        const std::size_t first = m_first[k];
        switch (piece.kind) {
        case PieceKind::Literal:
            if (c == piece.text[at]) {
                if (piece.text[at + 1] == '\0')
                    enter(k + 1, next);
                else
                    next.set(first + at + 1);
            }
            return;
        case PieceKind::Run: {
            if (isShapeWordCharacter(c))
                return;
            const std::size_t length = at % kRunLengths;
            const bool holdsEnd = (at / kRunLengths) & 1;
            const bool lastIsQuestion = (at / kRunLengths) & 2;
            // The declaration ends at the first "?>" after its version: the
            // run does not go on past it ("?>" itself is the next piece's).
            if (k == kDeclarationEndRun && lastIsQuestion && c == '>')
                return;
            std::size_t flags = 0;
            if (piece.inDeclaration)
                flags = ((holdsEnd || (lastIsQuestion && c == '>')) ? 1 : 0) | (c == '?' ? 2 : 0);
            next.set(first + std::min(length + 1, kRunTailKept) + kRunLengths * flags);
            enter(k + 1, next);
            return;
        }
        case PieceKind::Digit:
            if (at == 0 && isDigit(c)) {
                next.set(first + 1);
                enter(k + 1, next);
            }
            return;
        case PieceKind::DotDigit:
            if (at == 0 && c == '.') {
                next.set(first + 1);
            } else if (at == 1 && isDigit(c)) {
                next.set(first + 2);
                enter(k + 1, next);
            }
            return;
        case PieceKind::Identifier:
            if (at < kIdentifierLength && (!isIdentifierDashPlace(at + 1) || c == '-')) {
                next.set(first + at + 1);
                if (at + 1 == kIdentifierLength)
                    enter(k + 1, next);
            }
            return;
        case PieceKind::Digits:
            if (at < kDigitsAtMost && isDigit(c)) {
                next.set(first + at + 1);
                enter(k + 1, next);
            }
            return;
        }
    }

    std::vector<std::size_t> m_first;  // the first place of each piece, then the accepting place
    std::size_t m_accept = 0;
    int m_start = 0;
    std::vector<PlaceSet> m_sets;
    std::vector<std::array<int, 256>> m_next;
    std::unordered_map<PlaceSet, int> m_index;
};

// The pieces that the places of `set` stand in, after a text that ends at
// `end`.
std::vector<ReachedPiece> reachedPieces(const ShapeAutomaton& automaton, const PlaceSet& set, const char* end)
{
    std::vector<ReachedPiece> reached;
    for (std::size_t k = 0; k < kShapePieceCount; ++k) {
        // Of several readings, a literal's is the one that has got furthest
        // into it, any other piece's the one in which the pieces before it
        // took the most: the reading the message speaks of.
        const bool literal = kShapePieces[k].kind == PieceKind::Literal;
        const bool run = kShapePieces[k].kind == PieceKind::Run;
        bool found = false;
        bool holdsEnd = false;
        std::size_t done = 0;
        for (std::size_t place = automaton.first(k); place < automaton.first(k + 1); ++place) {
            if (!set[place])
                continue;
            const std::size_t at = place - automaton.first(k);
            const std::size_t length = run ? at % kRunLengths : at;
            done = !found ? length : literal ? std::max(done, length) : std::min(done, length);
            found = true;
            holdsEnd = holdsEnd || (run && ((at / kRunLengths) & 1));
        }
        if (found)
            reached.push_back({k, std::string(end - done, end), holdsEnd});
    }
    // "?>" is made of non-word characters, so a run inside the declaration
    // can take it and the declaration seems still open. The writer closed it:
    // when the text has also got past the declaration, keep only that reading.
    const bool pastDeclaration = std::any_of(
        reached.begin(), reached.end(), [](const ReachedPiece& r) { return !kShapePieces[r.piece].inDeclaration; });
    const bool closedInRun = std::any_of(reached.begin(), reached.end(), [](const ReachedPiece& r) {
        return kShapePieces[r.piece].inDeclaration && r.runHoldsDeclarationEnd;
    });
    if (pastDeclaration && closedInRun)
        reached.erase(std::remove_if(reached.begin(), reached.end(),
                                     [](const ReachedPiece& r) { return kShapePieces[r.piece].inDeclaration; }),
                      reached.end());
    return reached;
}

}  // namespace

ShapeReading readIntoShape(const char* begin, std::size_t length)
{
    ShapeAutomaton automaton;
    int set = automaton.start();
    std::size_t read = 0;
    for (; read < length; ++read) {
        const int next = automaton.step(set, static_cast<unsigned char>(begin[read]));
        if (next < 0)
            break;
        set = next;
    }
    ShapeReading reading;
    reading.completable = read;
    const PlaceSet& places = automaton.places(set);
    reading.wholeShape = places[automaton.accept()];
    reading.reached = reachedPieces(automaton, places, begin + read);
    return reading;
}

}  // namespace oskaval
