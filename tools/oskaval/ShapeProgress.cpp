#include "ShapeProgress.h"

#include "ShapePieces.h"
#include "catalogue/OfferingShape.h"

#include <boost/regex.hpp>

#include <algorithm>
#include <vector>

namespace oskaval::tool {
namespace {

// For each piece: the pieces before it, and (unless it is a literal) those
// pieces followed by a beginning of this one, the former captured.
struct PieceMatchers {
    boost::regex before;
    boost::regex reach;
};

const std::vector<PieceMatchers>& pieceMatchers()
{
    static const std::vector<PieceMatchers> matchers = [] {
        std::vector<PieceMatchers> all;
        for (std::size_t k = 0; k < kShapePieceCount; ++k) {
            const std::string before = leadingPiecesPattern(k);
            const std::string prefix = piecePrefixPattern(k);
            all.push_back({compileWithShapeSettings(before),
                           compileWithShapeSettings(prefix.empty() ? std::string()
                                                                   : "(" + before + ")(?:" + prefix + ")")});
        }
        return all;
    }();
    return matchers;
}

bool matches(const char* begin, std::size_t length, const boost::regex& expression)
{
    boost::cmatch match;
    return boost::regex_match(begin, begin + length, match, expression, boost::regex_constants::match_default);
}

// True when some continuation could make the first `length` characters a
// whole match of the shape. (Boost reports no partial match for an empty
// input; every shape text has the empty beginning.)
bool canBeCompleted(const char* begin, std::size_t length)
{
    if (length == 0)
        return true;
    boost::cmatch match;
    return boost::regex_match(begin, begin + length, match, offeringShapeExpression(),
                              boost::regex_constants::match_default | boost::regex_constants::match_partial);
}

}  // namespace

bool isWholeShape(const char* begin, std::size_t length)
{
    return matches(begin, length, offeringShapeExpression());
}

// Beginnings of a completable text are completable too, so a binary search
// finds the longest.
std::size_t completableLength(const char* begin, std::size_t length)
{
    if (canBeCompleted(begin, length))
        return length;
    std::size_t good = 0, bad = length;
    while (bad - good > 1) {
        const std::size_t middle = good + (bad - good) / 2;
        (canBeCompleted(begin, middle) ? good : bad) = middle;
    }
    return good;
}

std::vector<ReachedPiece> reachedPieces(const char* begin, std::size_t length)
{
    const std::vector<PieceMatchers>& matchers = pieceMatchers();
    std::vector<ReachedPiece> reached;
    for (std::size_t k = 0; k < kShapePieceCount; ++k) {
        const ShapePiece& piece = kShapePieces[k];
        if (piece.kind == PieceKind::Literal) {
            // The longest proper beginning of the literal that ends the text,
            // with the pieces before it making up the rest.
            const std::string literal = piece.text;
            for (std::size_t done = std::min(literal.size() - 1, length) + 1; done-- > 0;) {
                const char* start = begin + length - done;
                if (std::equal(start, begin + length, literal.begin()) &&
                    matches(begin, length - done, matchers[k].before)) {
                    reached.push_back({k, literal.substr(0, done)});
                    break;
                }
            }
        } else {
            boost::cmatch match;
            if (boost::regex_match(begin, begin + length, match, matchers[k].reach))
                reached.push_back({k, std::string(match[1].second, begin + length)});
        }
    }
    // "?>" is made of non-word characters, so a run inside the declaration
    // can take it and the declaration seems still open. The writer closed it:
    // when the text has also got past the declaration, keep only that reading.
    const auto closedInRun = [](const ReachedPiece& r) {
        const ShapePiece& piece = kShapePieces[r.piece];
        return piece.inDeclaration && piece.kind == PieceKind::Run && r.done.find("?>") != std::string::npos;
    };
    const bool pastDeclaration = std::any_of(reached.begin(), reached.end(), [](const ReachedPiece& r) {
        return !kShapePieces[r.piece].inDeclaration;
    });
    if (pastDeclaration && std::any_of(reached.begin(), reached.end(), closedInRun))
        reached.erase(std::remove_if(reached.begin(), reached.end(),
                                     [](const ReachedPiece& r) { return kShapePieces[r.piece].inDeclaration; }),
                      reached.end());
    return reached;
}

}  // namespace oskaval::tool
