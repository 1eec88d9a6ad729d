#include "ShapeExplainer.h"

#include "ShapePieces.h"
#include "catalogue/CatalogueFiles.h"
#include "catalogue/OfferingShape.h"

#include <boost/regex.hpp>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <memory>
#include <optional>
#include <vector>

namespace oskaval::tool {
namespace {

// --- How far into the shape a text gets, from Boost.Regex alone: partial
// matching, with the catalogue's expression or expressions
// built from the pieces with the same settings.

// A piece that a completable text has reached: the pieces before it are
// whole, and `done`, a proper beginning of this piece (possibly empty), ends
// the text. Of a run only the last three characters are kept (all that a
// message looks at), so that a long run of blanks is never copied.
struct ReachedPiece {
    std::size_t piece;  // index into kShapePieces
    std::string done;
    bool runHoldsDeclarationEnd = false;  // a run that holds "?>"
};

constexpr std::size_t kRunTailKept = 3;

// For each piece: the pieces before it, and (unless it is a literal) those
// pieces followed by a beginning of this one, the former captured.
struct PieceMatchers {
    boost::regex before;
    boost::regex reach;
};

const std::vector<PieceMatchers>* buildPieceMatchers()
{
    auto all = std::make_unique<std::vector<PieceMatchers>>();
    for (std::size_t k = 0; k < kShapePieceCount; ++k) {
        const std::string before = leadingPiecesPattern(k);
        const std::string prefix = piecePrefixPattern(k);
        all->push_back({compileWithShapeSettings(before),
                        compileWithShapeSettings(prefix.empty() ? std::string()
                                                                : "(" + before + ")(?:" + prefix + ")")});
    }
    return all.release();
}

// Built once, and kept until no explanation can run (QueryStatic.h).
QueryStatic<const std::vector<PieceMatchers>> g_pieceMatchers(&buildPieceMatchers);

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
    return boost::regex_match(begin, begin + length, match, *offeringShapeExpression(),
                              boost::regex_constants::match_default | boost::regex_constants::match_partial);
}

// Returns true when [begin, begin + length) is a whole match of the shape.
bool isWholeShape(const char* begin, std::size_t length)
{
    return matches(begin, length, *offeringShapeExpression());
}

// A pointer into a text that notes, in a place its copies share, the
// farthest character read through any of them. Boost.Regex matches over any
// random-access iterator, so a match through it tells how far it read.
class NotingIterator {
public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    NotingIterator() = default;
    NotingIterator(const char* at, const char** farthest) : m_at(at), m_farthest(farthest) {}

    reference operator*() const
    {
        if (!*m_farthest || m_at > *m_farthest)
            *m_farthest = m_at;
        return *m_at;
    }
    reference operator[](difference_type n) const { return *(*this + n); }
    NotingIterator& operator++() { ++m_at; return *this; }
    NotingIterator operator++(int) { NotingIterator was = *this; ++m_at; return was; }
    NotingIterator& operator--() { --m_at; return *this; }
    NotingIterator operator--(int) { NotingIterator was = *this; --m_at; return was; }
    NotingIterator& operator+=(difference_type n) { m_at += n; return *this; }
    NotingIterator& operator-=(difference_type n) { m_at -= n; return *this; }
    friend NotingIterator operator+(NotingIterator i, difference_type n) { return i += n; }
    friend NotingIterator operator+(difference_type n, NotingIterator i) { return i += n; }
    friend NotingIterator operator-(NotingIterator i, difference_type n) { return i -= n; }
    friend difference_type operator-(const NotingIterator& a, const NotingIterator& b) { return a.m_at - b.m_at; }
    friend bool operator==(const NotingIterator& a, const NotingIterator& b) { return a.m_at == b.m_at; }
    friend bool operator!=(const NotingIterator& a, const NotingIterator& b) { return a.m_at != b.m_at; }
    friend bool operator<(const NotingIterator& a, const NotingIterator& b) { return a.m_at < b.m_at; }
    friend bool operator>(const NotingIterator& a, const NotingIterator& b) { return a.m_at > b.m_at; }
    friend bool operator<=(const NotingIterator& a, const NotingIterator& b) { return a.m_at <= b.m_at; }
    friend bool operator>=(const NotingIterator& a, const NotingIterator& b) { return a.m_at >= b.m_at; }

private:
    const char* m_at = nullptr;
    const char** m_farthest = nullptr;
};

// Returns the length of the longest beginning of [begin, begin + length)
// that some continuation could make into a whole match; `length` itself when
// the whole text can be completed. Beginnings of a completable text are
// completable too, so the longest is the one whose next character is not.
//
// A failing partial match reads the text only as far as some reading of it
// still fits: the farthest character it reads either ends the longest
// completable beginning or is the first character that no reading takes
// (a reading that is a whole shape fails on the text's end without reading
// what follows). The guess is confirmed with at most two more matches,
// which cost no more than the first; should it ever be wrong, a binary search
// finds the length. So the search costs a few matches of the text, not one
// per halving.
std::size_t completableLength(const char* begin, std::size_t length)
{
    if (length == 0)
        return 0;
    const char* farthest = nullptr;
    boost::match_results<NotingIterator> match;
    if (boost::regex_match(NotingIterator(begin, &farthest), NotingIterator(begin + length, &farthest), match,
                           *offeringShapeExpression(),
                           boost::regex_constants::match_default | boost::regex_constants::match_partial))
        return length;
    // The beginning up to and with the farthest character read.
    const std::size_t through = farthest ? static_cast<std::size_t>(farthest - begin) + 1 : 0;
    if (through < length && canBeCompleted(begin, through)) {
        // The whole text is known not to be completable.
        if (through + 1 == length || !canBeCompleted(begin, through + 1))
            return through;
    } else if (through > 0 && canBeCompleted(begin, through - 1)) {
        return through - 1;
    }
    std::size_t good = 0, bad = length;
    while (bad - good > 1) {
        const std::size_t middle = good + (bad - good) / 2;
        (canBeCompleted(begin, middle) ? good : bad) = middle;
    }
    return good;
}

// Returns every piece that the completable text [begin, begin + length) has
// reached, in piece order (a text can be read in several ways: a "<" may end
// a run or begin a tag). When the text has got past the declaration, the
// readings in which a run of the declaration swallowed its closing "?>" are
// left out. Returns an empty list for a text that cannot be completed.
std::vector<ReachedPiece> reachedPieces(const char* begin, std::size_t length)
{
    const QueryStatic<const std::vector<PieceMatchers>>::Use use(g_pieceMatchers);
    const std::vector<PieceMatchers>& matchers = *use;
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
                    reached.push_back({k, literal.substr(0, done), false});
                    break;
                }
            }
        } else {
            boost::cmatch match;
            if (boost::regex_match(begin, begin + length, match, matchers[k].reach)) {
                const char* from = match[1].second;
                const char* end = begin + length;
                if (piece.kind != PieceKind::Run) {
                    reached.push_back({k, std::string(from, end), false});
                } else {
                    const char declarationEnd[] = "?>";
                    const bool holdsEnd = std::search(from, end, declarationEnd, declarationEnd + 2) != end;
                    const std::size_t kept = std::min<std::size_t>(kRunTailKept, static_cast<std::size_t>(end - from));
                    reached.push_back({k, std::string(end - kept, end), holdsEnd});
                }
            }
        }
    }
    // "?>" is made of non-word characters, so a run inside the declaration
    // can take it and the declaration seems still open. The writer closed it:
    // when the text has also got past the declaration, keep only that reading.
    const auto closedInRun = [](const ReachedPiece& r) {
        const ShapePiece& piece = kShapePieces[r.piece];
        return piece.inDeclaration && piece.kind == PieceKind::Run && r.runHoldsDeclarationEnd;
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

// --- What the shape expects where the text stops fitting

const char kIdentifierRule[] =
    "the ApplicationId must be 36 characters with dashes at places 9, 14, 19 and 24";
const char kVersionRule[] = "the VersionNumber must be one to five digits";
const char kDeclarationRule[] =
    "the XML declaration must read <?xml version=\"1.0\"?>: a version of one to three one-digit "
    "parts (1, 1.0 or 1.0.1) in double quotes, and nothing else";
const char kRootTag[] = "<serviceOffering>";
const char kIdentifierTag[] = "<ApplicationId>";

// What stands at the place where the text stops fitting.
enum class Next { Character, End, Nul };

std::size_t pieceIndex(PieceKind kind, const char* text = "")
{
    for (std::size_t k = 0; k < kShapePieceCount; ++k)
        if (kShapePieces[k].kind == kind && std::string(kShapePieces[k].text) == text)
            return k;
    return kShapePieceCount;
}

std::string quoted(const std::string& text)
{
    return text.find('"') == std::string::npos ? "\"" + text + "\"" : "'" + text + "'";
}

std::string shownCharacter(char c)
{
    static const char hex[] = "0123456789ABCDEF";
    const auto byte = static_cast<unsigned char>(c);
    if (byte == ' ')
        return "a blank";
    if (byte == '\t')
        return "a tab";
    if (byte == '\n')
        return "a line feed";
    if (byte > 0x20 && byte < 0x7F)
        return quoted(std::string(1, c));
    return std::string("the byte 0x") + hex[byte >> 4] + hex[byte & 0x0F];
}

bool isWordCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool endsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

char lowered(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// What a reached piece takes next, or "" when it is complete.
std::string expectation(const ReachedPiece& r)
{
    const ShapePiece& piece = kShapePieces[r.piece];
    switch (piece.kind) {
    case PieceKind::Literal:
        return r.piece == 0 ? "an XML declaration" : quoted(piece.text);
    case PieceKind::Run:
        return std::string();
    case PieceKind::Digit:
        return r.done.empty() ? "a digit" : std::string();
    case PieceKind::DotDigit:
        return r.done.empty() ? quoted(".") : r.done.size() == 1 ? "a digit" : std::string();
    case PieceKind::Identifier:
        if (r.done.size() >= kIdentifierLength)
            return std::string();
        return isIdentifierDashPlace(r.done.size() + 1) ? quoted("-") : "any character";
    case PieceKind::Digits:
        return r.done.size() < 5 ? "a digit" : std::string();
    }
    return std::string();
}

// "expected A", "expected A or B", "expected A, B or C", most advanced first.
std::string expected(const std::vector<ReachedPiece>& reached)
{
    std::vector<std::string> phrases;
    for (auto r = reached.rbegin(); r != reached.rend(); ++r) {
        const std::string phrase = expectation(*r);
        if (!phrase.empty() && std::find(phrases.begin(), phrases.end(), phrase) == phrases.end())
            phrases.push_back(phrase);
    }
    std::string text = "expected ";
    for (std::size_t i = 0; i < phrases.size(); ++i) {
        if (i > 0)
            text += i + 1 == phrases.size() ? " or " : ", ";
        text += phrases[i];
    }
    return text;
}

// Says what the shape expects after the completable beginning [begin,
// begin + length), where `next` (the character `c`, the end of the text or a
// NUL byte) does not fit. `wholeShape` tells whether that beginning is a
// whole match of the shape.
std::string describe(const char* begin, std::size_t length, bool wholeShape, Next next, char c)
{
    if (wholeShape)
        return "nothing may follow \"</serviceOffering>\"";

    const std::vector<ReachedPiece> reached = reachedPieces(begin, length);
    if (reached.empty())
        return "the text leaves the offering shape here";
    const auto find = [&reached](std::size_t piece) -> const ReachedPiece* {
        for (const ReachedPiece& r : reached)
            if (r.piece == piece)
                return &r;
        return nullptr;
    };
    const ReachedPiece& top = reached.back();
    const ShapePiece& topPiece = kShapePieces[top.piece];
    const bool character = next == Next::Character;

    const std::size_t identifier = pieceIndex(PieceKind::Identifier);
    const ReachedPiece* id = find(identifier);
    if (id && id->done.size() < kIdentifierLength) {
        if (!character)
            return kIdentifierRule;
        return std::string(kIdentifierRule) + "; place " + std::to_string(id->done.size() + 1) + " holds " +
               shownCharacter(c);
    }
    if (character && top.piece == identifier + 1 && top.done.empty())
        return expected(reached) + " after the 36 characters of the ApplicationId; " + kIdentifierRule;
    if (character && find(pieceIndex(PieceKind::Digits)))
        return std::string(kVersionRule) + "; " + expected(reached);

    // The run of non-word characters that the text ends in, when the next
    // tag of the shape has not begun.
    const ReachedPiece* run = nullptr;
    if (topPiece.kind == PieceKind::Literal && top.done.empty() && !topPiece.inDeclaration)
        for (auto r = reached.rbegin(); r != reached.rend() && !run; ++r)
            if (kShapePieces[r->piece].kind == PieceKind::Run)
                run = &*r;
    // A word character right after "<", "</" or "<?" begins a tag of another
    // name; anywhere else in a run it is text between the tags.
    const bool tagBegun = run && (endsWith(run->done, "<") || endsWith(run->done, "</") || endsWith(run->done, "<?"));
    bool declarationBegun = false;
    for (const ReachedPiece& r : reached)
        declarationBegun = declarationBegun || (kShapePieces[r.piece].inDeclaration && r.piece > 0);
    if (character && isWordCharacter(c) && run && !tagBegun && !declarationBegun) {
        const bool beforeRoot = run->piece + 1 == pieceIndex(PieceKind::Literal, kRootTag);
        return std::string(beforeRoot ? "word characters are not allowed before \"<serviceOffering>\""
                                      : "word characters are not allowed between tags") +
               "; " + expected(reached);
    }

    std::string message = expected(reached);
    if (!character)
        return declarationBegun ? message + "; " + kDeclarationRule : message;
    if (run && run->piece + 1 == pieceIndex(PieceKind::Literal, kRootTag) && endsWith(run->done, "<?") &&
        run->done.size() > 2)
        message += "; an XML declaration may stand only at the very start of the text";
    const ReachedPiece* idTag = find(pieceIndex(PieceKind::Literal, kIdentifierTag));
    if (idTag && idTag->done == "<" && c == 'V')
        message += "; <ApplicationId> comes before <VersionNumber>";
    for (const ReachedPiece& r : reached) {
        const ShapePiece& piece = kShapePieces[r.piece];
        if (piece.kind != PieceKind::Literal || piece.inDeclaration)
            continue;
        const std::string literal = piece.text;
        if (!r.done.empty() && r.done.size() + 1 == literal.size() && literal.back() == '>') {
            message += "; a tag holds nothing but its name (no attributes, blanks or \"/>\")";
            break;
        }
    }
    for (const ReachedPiece& r : reached) {
        const ShapePiece& piece = kShapePieces[r.piece];
        if (piece.kind != PieceKind::Literal)
            continue;
        const char wanted = piece.text[r.done.size()];
        if (isAsciiLetter(c) && isAsciiLetter(wanted) && c != wanted && lowered(c) == lowered(wanted)) {
            message += "; names are case-sensitive";
            break;
        }
    }
    if (declarationBegun)
        message += std::string("; ") + kDeclarationRule;
    return message;
}

// The text the shape check sees: [first, first + length) of its input after
// trimming and up to a NUL byte. `nul` is the input offset of the NUL byte
// that ends the text when one does.
struct Seen {
    std::size_t first = 0;
    std::size_t length = 0;
    std::optional<std::size_t> nul;
    bool inputEmpty = false;
};

// An editor that saves "UTF-8 with BOM" puts U+FEFF before the declaration,
// which must then stand at the very start. Without a declaration the mark is
// one more non-word character before the root, and the shape takes it, so
// only the declaration's case is named.
bool markBeforeDeclaration(const char* input, const Seen& seen)
{
    const std::size_t mark = std::strlen(kUtf8ByteOrderMark);
    const char* at = input + seen.first;
    const char* end = at + seen.length;
    if (seen.length < mark || std::memcmp(at, kUtf8ByteOrderMark, mark) != 0)
        return false;
    const auto skipBlanks = [&at, end] {
        while (at < end && std::strchr(kShapeWhitespace, *at))
            ++at;
    };
    const auto takes = [&at, end](const char* word) {
        for (; *word; ++word, ++at)
            if (at == end || lowered(*at) != *word)
                return false;
        return true;
    };
    at += mark;
    skipBlanks();
    if (!takes("<?"))
        return false;
    skipBlanks();
    return takes("xml");
}

ShapeFinding locate(const char* input, const Seen& seen, bool wholeMatch)
{
    const char* begin = input + seen.first;
    ShapeFinding finding;
    if (seen.length == 0 && !seen.nul) {
        finding.offset = 0;
        finding.message = std::string(seen.inputEmpty ? "the text is empty; " : "the text holds nothing but whitespace; ") +
                          describe(begin, 0, false, Next::End, '\0');
        return finding;
    }
    if (!wholeMatch && markBeforeDeclaration(input, seen)) {
        finding.offset = seen.first;
        finding.message = "a UTF-8 byte-order mark stands before the XML declaration; save the file without it";
        return finding;
    }
    const std::size_t fits = wholeMatch ? seen.length : completableLength(begin, seen.length);
    const bool wholeShape = wholeMatch || isWholeShape(begin, fits);
    if (fits < seen.length) {
        finding.offset = seen.first + fits;
        finding.message = describe(begin, fits, wholeShape, Next::Character, begin[fits]);
        // After a whole shape, trailing whitespace would be trimmed: the fault
        // is the first byte that is not whitespace.
        if (wholeShape)
            while (finding.offset < seen.first + seen.length &&
                   std::strchr(kShapeWhitespace, input[finding.offset]))
                ++finding.offset;
    } else if (seen.nul) {
        finding.offset = *seen.nul;
        finding.message = "a NUL byte ends the text; " +
                          describe(begin, fits, wholeShape, Next::Nul, '\0');
    } else {
        finding.offset = seen.first + fits;
        finding.message = "the text ends too early; " + describe(begin, fits, wholeShape, Next::End, '\0');
    }
    return finding;
}

}  // namespace

ShapeFinding explainText(const std::string& text)
{
    // Trimmed as the shape check trims.
    const auto [first, end] = shapeSpanOf(text);
    Seen seen;
    seen.first = first;
    seen.inputEmpty = text.empty();
    const std::size_t nul = text.find('\0', first);
    if (nul < end)
        seen.nul = nul;
    seen.length = (seen.nul ? nul : end) - first;
    // As the check does: the match sees the text up to a NUL byte, and must
    // cover the whole trimmed text.
    const bool wholeMatch = isWholeShape(text.data() + first, seen.length);
    if (wholeMatch && !seen.nul)
        return ShapeFinding{true, 0, std::string()};
    return locate(text.data(), seen, wholeMatch);
}

ShapeFinding explainDocument(const DocumentText& document)
{
    const std::string& text = document.catalogueText();
    // Trimmed as the shape check trims.
    const auto [first, end] = shapeSpanOf(text);
    Seen seen;
    seen.first = first;
    seen.length = end - first;
    seen.inputEmpty = document.contentIsEmpty();
    if (isWholeShape(text.data() + first, seen.length))
        return ShapeFinding{true, 0, std::string()};
    // Read as UTF-8, a UTF-16 text ends at the NUL byte of its first ASCII
    // character; what the shape would say of that says nothing to its author.
    if (document.beginsAsUtf16())
        return ShapeFinding{false, 0, "the document is UTF-16; the catalogue reads UTF-8"};
    if (document.endsAtNul())
        seen.nul = text.size();
    ShapeFinding finding = locate(text.data(), seen, false);
    finding.offset = document.fileOffset(finding.offset);
    return finding;
}

}  // namespace oskaval::tool
