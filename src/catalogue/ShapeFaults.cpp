// Wording a shape fault: the message, its code and the caret's place.
#include "ShapeFaults.h"

#include "Faults.h"
#include "ShapePieces.h"
#include "CatalogueFiles.h"
#include "OfferingShape.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

namespace oskaval {
namespace {

// The places count from 1 and make groups of 8, 4, 4, 4 and 12 characters: 32 characters and 4
// dashes give the 36.
const char kIdentifierRule[] = "the ApplicationId must be 36 characters with dashes at places 9, 14, 19 and 24";
// The upper limit stands a second time in expectation(), which stops asking for a digit once five
// are done; the two must agree.
const char kVersionRule[] = "the VersionNumber must be one to five digits";
const char kDeclarationRule[] =
    "the XML declaration must read <?xml version=\"1.0\"?>: a version of one to three one-digit "
    "parts (1, 1.0 or 1.0.1) in double quotes, and nothing else";
// What XML writers put in their declarations (single quotes, an encoding)
// is never needed: the catalogue reads every document as UTF-8.
const char kDeclarationOptional[] = "the declaration may simply be left out: a document without one is read as UTF-8";
// These spellings are looked up in and compared with the texts of kShapePieces, so each has to
// equal its piece's text byte for byte.
const char kRootTag[] = "<serviceOffering>";
const char kIdentifierTag[] = "<ApplicationId>";
const char kIdentifierEndTag[] = "</ApplicationId>";
const char kVersionTag[] = "<VersionNumber>";
// The opening quote belongs to this literal: nine characters, of which eight are done when the
// quote is due.
const char kVersionLiteral[] = "version=\"";

// What may stand around an identifier that the author meant as such: what a
// pretty-printer or a copy from a registry tool puts there.
const char kAroundIdentifier[] = " \t\r\n\f\v{}";

// Returns the first piece of that kind and text; the default text finds a piece whose text is
// empty, as for Identifier or Digits.
std::size_t pieceIndex(PieceKind kind, const char* text = "")
{
    for (std::size_t k = 0; k < kShapePieceCount; ++k)
        if (kShapePieces[k].kind == kind && std::strcmp(kShapePieces[k].text, text) == 0)
            return k;
    // One past the last piece: no reached piece has this index, so Fault::find() answers nullptr
    // for it.
    return kShapePieceCount;
}

// Changes to single quotes where the text holds a double one, so the literal version=" is shown as
// 'version="' and stays readable.
std::string quoted(const std::string& text)
{
    return text.find('"') == std::string::npos ? "\"" + text + "\"" : "'" + text + "'";
}

// The high four bits pick the first digit and the low four the second: 0x9F gives 9 and 15, shown
// as "0x9F".
std::string hexByte(unsigned char byte)
{
    static const char hex[] = "0123456789ABCDEF";
    return std::string("0x") + hex[byte >> 4] + hex[byte & 0x0F];
}

std::string shownCharacter(char c)
{
    // Taken as unsigned, since a plain char may be negative above 0x7F and would then print and
    // compare wrongly.
    const auto byte = static_cast<unsigned char>(c);
    if (byte == ' ')
        return "a blank";
    if (byte == '\t')
        return "a tab";
    if (byte == '\n')
        return "a line feed";
    // Only visible ASCII, 0x21 to 0x7E, is shown as itself. A carriage return or one byte of a
    // UTF-8 sequence goes out as hex, which keeps the message valid text.
    if (byte > 0x20 && byte < 0x7F)
        return quoted(std::string(1, c));
    return "the byte " + hexByte(byte);
}

// ASCII ranges instead of the C library's letter test, so the answer does not hang on the locale.
bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool endsWith(const std::string& text, const std::string& end)
{
    // The size test has to come first: without it the subtraction would wrap and compare() would
    // throw std::out_of_range.
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

char lowered(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool equalIgnoringCase(std::string_view a, std::string_view b)
{
    // Equal sizes are checked first because std::equal reads as many characters of b as a has.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lowered(x) == lowered(y); });
}

// What a reached piece takes next, or "" when it is complete.
std::string expectation(const ReachedPiece& r)
{
    const ShapePiece& piece = kShapePieces[r.piece];
    switch (piece.kind) {
    // A literal is named whole even when part of it is done: after "<App" the phrase is still
    // "<ApplicationId>". Piece 0 is named by what it opens.
    case PieceKind::Literal: return r.piece == 0 ? "an XML declaration" : quoted(piece.text);
    // A run is optional filler, so it adds no phrase; what follows it is in the reached list under
    // its own piece.
    case PieceKind::Run: return std::string();
    case PieceKind::Digit: return r.done.empty() ? "a digit" : std::string();
    // Two steps: nothing done asks for ".", "." asks for a digit, and ".0" is complete.
    case PieceKind::DotDigit: return r.done.empty() ? quoted(".") : r.done.size() == 1 ? "a digit" : std::string();
    case PieceKind::Identifier:
        if (r.done.size() >= kIdentifierLength)
            return std::string();
        // The next place is one more than the count done: after 8 characters it is place 9, which
        // takes a dash.
        return isIdentifierDashPlace(r.done.size() + 1) ? quoted("-") : "any character";
    // After one to four digits another may still come, so "a digit" stands beside the end tag in
    // the message.
    case PieceKind::Digits: return r.done.size() < 5 ? "a digit" : std::string();
    }
    return std::string();
}

// "expected A", "expected A or B", "expected A, B or C", most advanced first.
std::string expected(const std::vector<ReachedPiece>& reached)
{
    std::vector<std::string> phrases;
    // The reached list holds its most advanced piece last, hence the walk from the back.
    for (auto r = reached.rbegin(); r != reached.rend(); ++r) {
        const std::string phrase = expectation(*r);
        // Complete pieces give no phrase, and two pieces that want the same thing are named once.
        if (!phrase.empty() && std::find(phrases.begin(), phrases.end(), phrase) == phrases.end())
            phrases.push_back(phrase);
    }
    std::string text = "expected ";
    for (std::size_t i = 0; i < phrases.size(); ++i) {
        // Three phrases come out as "A, B or C": a comma before the second, " or " before the
        // last.
        if (i > 0)
            text += i + 1 == phrases.size() ? " or " : ", ";
        text += phrases[i];
    }
    return text;
}

// The quotation mark that begins `rest`, named, when it is one an author
// may type for a double quote: a single quote, a typographic one in UTF-8,
// or one of Windows-1252's. Empty otherwise.
std::string quoteNamed(std::string_view rest)
{
    if (rest.empty())
        return std::string();
    if (rest[0] == '\'')
        return "a single quote";
    const auto byte = static_cast<unsigned char>(rest[0]);
    // U+2018 to U+201F are the UTF-8 bytes E2 80 98 to E2 80 9F, so the third byte alone picks the
    // name: 0x9C minus 0x98 is 4, "U+201C". The size test guards the read of that byte.
    if (rest.size() >= 3 && rest.compare(0, 2, "\xE2\x80") == 0) {
        static const char* const typographic[] = {"U+2018", "U+2019", "U+201A", "U+201B",
                                                  "U+201C", "U+201D", "U+201E", "U+201F"};
        const auto last = static_cast<unsigned char>(rest[2]);
        if (last >= 0x98 && last <= 0x9F)
            return std::string("a typographic quotation mark (") + typographic[last - 0x98] + ")";
    }
    // A lone byte in this range cannot begin a UTF-8 character, so it is taken for the single-byte
    // encoding.
    if (byte == 0x84 || (byte >= 0x91 && byte <= 0x94))
        return "a Windows-1252 quotation mark (the byte " + hexByte(byte) + ")";
    return std::string();
}

// The characters that make a name, from `at`, at most a line's worth.
std::string_view nameAt(const char* begin, std::size_t length, std::size_t at)
{
    std::size_t end = at;
    // The limit of 64 keeps a long stretch of word characters from flooding the message. The
    // result is a view into the text, and empty when no word character stands at the place.
    while (end < length && end - at < 64 && isShapeWordCharacter(begin[end]))
        ++end;
    return std::string_view(begin + at, end - at);
}

// Everything the wording looks at.
struct Fault {
    // The text is borrowed and the reading is held by reference: both must outlive the Fault,
    // which describeFault() keeps on its own stack.
    const char* begin;
    std::size_t length;
    const ShapeReading& reading;
    std::size_t at;  // reading.completable
    // True when a character at `at` stops the reading; false when the text ends there, by its end
    // or by a NUL byte. Then c is '\0' and must not be judged as text.
    bool character;
    char c;

    // The pointer leads into reading.reached; nullptr means that the piece is not open at the
    // fault.
    const ReachedPiece* find(std::size_t piece) const
    {
        for (const ReachedPiece& r : reading.reached)
            if (r.piece == piece)
                return &r;
        return nullptr;
    }
    std::string_view rest() const { return std::string_view(begin + at, length - at); }
    bool holdsFrom(std::size_t from, const char* text) const
    {
        return std::string_view(begin, length).find(text, from) != std::string_view::npos;
    }
};

FaultWording wording(FaultCode code, std::string message, std::size_t at, std::string tag = std::string())
{
    // The tag stays empty except for a missing or misspelt element, where it is the literal the
    // shape wants.
    return FaultWording{code, std::move(message), at, std::move(tag)};
}

// Blanks, line breaks or braces around an identifier of the right form:
// the caret goes to the first of them. `start` is where the element's
// content begins.
std::optional<FaultWording> textAroundIdentifier(const Fault& fault, std::size_t start)
{
    const std::string_view text(fault.begin, fault.length);
    // Without an end tag the content has no known extent, so the general identifier wording is
    // used.
    const std::size_t close = text.find(kIdentifierEndTag, start);
    if (close == std::string_view::npos)
        return std::nullopt;
    const std::string_view content = text.substr(start, close - start);
    const std::size_t first = content.find_first_not_of(kAroundIdentifier);
    const std::size_t last = content.find_last_not_of(kAroundIdentifier);
    // Nothing to report when the content is only blanks and braces, or when neither end has any.
    if (first == std::string_view::npos || (first == 0 && last + 1 == content.size()))
        return std::nullopt;
    // With "{", 36 characters and "}" the content is 38 long, first is 1 and last is 36, which
    // leaves the 36 in between.
    const std::string_view inner = content.substr(first, last + 1 - first);
    if (inner.size() != kIdentifierLength)
        return std::nullopt;
    // Only the length and the dashes are tested, since the shape takes any character at the other
    // places.
    for (std::size_t place = 1; place <= kIdentifierLength; ++place)
        if (isIdentifierDashPlace(place) && inner[place - 1] != '-')
            return std::nullopt;
    // With something in front the caret goes to the content's start; with text only behind, last
    // is 35 and the caret goes to start + 36.
    return wording(FaultCode::TextAroundApplicationId,
                   "nothing may stand around the identifier inside <ApplicationId>: no blanks, line breaks or "
                   "braces; " +
                       std::string(kIdentifierRule),
                   start + (first > 0 ? 0 : last + 1));
}

std::optional<FaultWording> identifierFault(const Fault& fault)
{
    const std::size_t identifier = pieceIndex(PieceKind::Identifier);
    const ReachedPiece* id = fault.find(identifier);
    if (id && id->done.size() < kIdentifierLength) {
        // The text ends inside the identifier: no character is wrong, so only the rule is given.
        if (!fault.character)
            return wording(FaultCode::ShapeMismatch, kIdentifierRule, fault.at);
        // A leading brace is taken as place 1 and shifts the rest: in "{12345678-" place 9 holds
        // the 8. The fault thus shows eight characters late, and going back by the count done
        // finds the content's start.
        if (auto around = textAroundIdentifier(fault, fault.at - id->done.size()))
            return around;
        return wording(FaultCode::ShapeMismatch,
                       std::string(kIdentifierRule) + "; place " + std::to_string(id->done.size() + 1) + " holds " +
                           shownCharacter(fault.c),
                       fault.at);
    }
    // The list is not empty here: describeFault() returns before this call when it is.
    const ReachedPiece& top = fault.reading.reached.back();
    // All 36 places are filled and the end tag, the next piece, has not begun: the extra text
    // stands behind the identifier, whose start is 36 characters back.
    if (fault.character && top.piece == identifier + 1 && top.done.empty()) {
        if (auto around = textAroundIdentifier(fault, fault.at - kIdentifierLength))
            return around;
        return wording(FaultCode::ShapeMismatch,
                       expected(fault.reading.reached) + " after the 36 characters of the ApplicationId; " +
                           kIdentifierRule,
                       fault.at);
    }
    // The fault lies elsewhere, and describeFault() goes on with its other cases.
    return std::nullopt;
}

// A fault inside a declaration that has begun: its quotes, its version, or
// a pseudo-attribute after the version.
FaultWording declarationFault(const Fault& fault)
{
    const std::string message = expected(fault.reading.reached);
    const std::string rules = std::string("; ") + kDeclarationRule + "; " + kDeclarationOptional;
    // Where the fault is named, the whole rule is not repeated.
    const std::string optional = std::string("; ") + kDeclarationOptional;
    // This return comes before the tests below, which all look at the character at the fault.
    if (!fault.character)
        return wording(FaultCode::ShapeMismatch, message + rules, fault.at);

    const std::size_t versionLiteral = pieceIndex(PieceKind::Literal, kVersionLiteral);
    const std::size_t closingQuote = pieceIndex(PieceKind::Literal, "\"");
    const ReachedPiece* opening = fault.find(versionLiteral);
    const ReachedPiece* closing = fault.find(closingQuote);
    // Eight of the nine characters of version=" are done, so the opening quote is the one due.
    const bool atOpening = opening && opening->done.size() + 1 == std::strlen(kVersionLiteral);
    const bool atQuote = atOpening || (closing && closing->done.empty());
    if (atQuote) {
        // Asked before the version test below, which also holds at the closing quote and would
        // blame the number for a wrong quotation mark. A character that is no known quote falls
        // through to it.
        const std::string quote = quoteNamed(fault.rest());
        if (!quote.empty())
            return wording(FaultCode::DeclarationQuotes,
                           "the version stands in " + quote + ", not in plain double quotes (\"); " + message +
                               optional,
                           fault.at);
    }
    // In "1.10" the second digit after the dot fits nothing while the closing quote is due, so the
    // caret goes to the 0.
    if (closing || fault.find(pieceIndex(PieceKind::Digit)))
        return wording(FaultCode::DeclarationVersion, "a bad XML version; " + message + rules, fault.at);
    // The last two pieces of the declaration, reached once the version is closed. The index counts
    // on the declaration's pieces standing first in the table.
    const std::size_t endRun = kDeclarationPieceCount - 2;
    if (isShapeWordCharacter(fault.c) && (fault.find(endRun) || fault.find(endRun + 1))) {
        // For encoding="UTF-8" the name ends at the equals sign, and the message shows "encoding".
        const std::string name(nameAt(fault.begin, fault.length, fault.at));
        return wording(FaultCode::DeclarationAttribute,
                       "the XML declaration holds nothing but its version: \"" + name + "\" may not stand there; " +
                           message + optional,
                       fault.at);
    }
    std::string text = message;
    for (const ReachedPiece& r : fault.reading.reached) {
        if (kShapePieces[r.piece].kind != PieceKind::Literal)
            continue;
        // The next character this literal wants: for "Version" it is "v" against the "V" in the
        // text, which earns the hint on case.
        const char wanted = kShapePieces[r.piece].text[r.done.size()];
        if (isAsciiLetter(fault.c) && isAsciiLetter(wanted) && fault.c != wanted &&
            lowered(fault.c) == lowered(wanted)) {
            text += "; names are case-sensitive";
            break;
        }
    }
    return wording(FaultCode::ShapeMismatch, text + rules, fault.at);
}

// Word characters in a run: a comment with words, or text between tags.
FaultWording wordsBetweenTags(const Fault& fault, const ReachedPiece& run)
{
    // The run directly before the root tag gets its own wording, as no tag has been opened yet.
    const bool beforeRoot = run.piece + 1 == pieceIndex(PieceKind::Literal, kRootTag);
    std::string message = std::string(beforeRoot ? "word characters are not allowed before \"<serviceOffering>\""
                                                 : "word characters are not allowed between tags") +
                          "; " + expected(fault.reading.reached);
    // The stretch of non-word characters the word follows: a comment opened
    // there and not closed holds the word.
    std::size_t from = fault.at;
    while (from > 0 && !isShapeWordCharacter(fault.begin[from - 1]))
        --from;
    const std::string_view stretch(fault.begin + from, fault.at - from);
    // Only the last comment opened counts. The search for its end begins after the four characters
    // of "<!--", so the dashes of "<!-->" do not close it.
    const std::size_t comment = stretch.rfind("<!--");
    if (comment != std::string_view::npos && stretch.find("-->", comment + 4) == std::string_view::npos)
        return wording(FaultCode::CommentWithWords,
                       message + "; a comment may stand between the tags only if it holds no word characters: "
                                 "remove it",
                       fault.at);
    return wording(FaultCode::ShapeMismatch, message, fault.at);
}

// The tag the text has begun where the shape expects the literal of `top`:
// a missing element, the elements out of order, or a misspelt name.
std::optional<FaultWording> tagFault(const Fault& fault, const ReachedPiece& top, const ReachedPiece* run)
{
    const ShapePiece& piece = kShapePieces[top.piece];
    // A word character goes on a name; ">" ends one too early.
    const bool nameGoesOn = isShapeWordCharacter(fault.c) || (fault.c == '>' && !top.done.empty());
    if (piece.kind != PieceKind::Literal || piece.inDeclaration || !nameGoesOn)
        return std::nullopt;
    // Where the tag's "<" stands. When the literal has nothing done, the run has taken the "<" or
    // "</" as non-word characters, and the tag starts one or two bytes before the fault.
    std::size_t tagStart;
    if (!top.done.empty())
        tagStart = fault.at - top.done.size();
    else if (run && endsWith(run->done, "</"))
        tagStart = fault.at - 2;
    else if (run && endsWith(run->done, "<"))
        tagStart = fault.at - 1;
    else
        return std::nullopt;
    const std::string_view tag(fault.begin + tagStart, fault.length - tagStart);
    const std::string literal = piece.text;
    const std::string message = expected(fault.reading.reached);

    // Out of order only if <ApplicationId> does come later in the text; if it never comes, the
    // loop below reports it as missing.
    if (literal == kIdentifierTag && tag.compare(0, std::strlen(kVersionTag), kVersionTag) == 0 &&
        fault.holdsFrom(tagStart, kIdentifierTag))
        return wording(FaultCode::ElementsOutOfOrder, message + "; <ApplicationId> comes before <VersionNumber>",
                       fault.at);
    // The text already holds a later tag of the shape, so the expected one was left out. The caret
    // goes to the start of that later tag, where the missing one belongs, and not to the character
    // that failed.
    for (std::size_t later = top.piece + 1; later < kShapePieceCount; ++later) {
        const ShapePiece& next = kShapePieces[later];
        if (next.kind == PieceKind::Literal && tag.compare(0, std::strlen(next.text), next.text) == 0)
            return wording(FaultCode::MissingElement,
                           "expected " + quoted(literal) + " here, before " + quoted(next.text) +
                               ": the tag is missing",
                           tagStart, literal);
    }

    // A name that begins as the expected one does, or differs in case only.
    const std::size_t nameStart = tagStart + (literal.compare(0, 2, "</") == 0 ? 2 : 1);
    // The literal without its brackets: "<ApplicationId>" has 15 characters, and taking off one in
    // front and one behind leaves the 13 of the name.
    const std::string wanted = literal.substr(nameStart - tagStart, literal.size() - 1 - (nameStart - tagStart));
    // An opening tag where an end tag is due has only "<" done, so the fault lies before the name
    // would start and there is no name to compare.
    if (top.done.empty() || nameStart > fault.at)
        return std::nullopt;
    const std::string_view name = nameAt(fault.begin, fault.length, nameStart);
    // In range because a reached literal still lacks at least one character.
    const char wantedHere = literal[top.done.size()];
    const bool caseOnly = equalIgnoringCase(name, wanted);
    // A first letter that differs in more than case means another element, not a misspelling:
    // "<offer>" is no attempt at <ApplicationId>, while "<applicationId>" is.
    if (!caseOnly && fault.at == nameStart && lowered(fault.c) != lowered(wantedHere))
        return std::nullopt;
    // The hint on case looks at the caret's character alone: "<ApplicationID>" stops at D against
    // d and gets it, "<AplicationId>" stops at l against p and does not.
    return wording(FaultCode::MisspeltElement,
                   "the element name \"" + std::string(name) + "\" is misspelt; " + message +
                       (lowered(fault.c) == lowered(wantedHere) ? "; names are case-sensitive" : ""),
                   fault.at, literal);
}

}  // namespace

// The first case that applies words the fault, so the order matters: special cases before the
// general "expected" message. With FaultNext::Character, reading.completable must be less than
// length, because that character is read.
FaultWording describeFault(const char* begin, std::size_t length, const ShapeReading& reading, FaultNext next)
{
    const std::size_t at = reading.completable;
    if (reading.wholeShape)
        return wording(FaultCode::ShapeMismatch, "nothing may follow \"</serviceOffering>\"", at);
    // Has to precede the calls of back() below and in identifierFault(), which need at least one
    // reached piece.
    if (reading.reached.empty())
        return wording(FaultCode::ShapeMismatch, "the text leaves the offering shape here", at);

    const bool character = next == FaultNext::Character;
    const Fault fault{begin, length, reading, at, character, character ? begin[at] : '\0'};
    const ReachedPiece& top = reading.reached.back();
    const ShapePiece& topPiece = kShapePieces[top.piece];

    if (auto identifier = identifierFault(fault))
        return *identifier;
    // Needs a character to blame; a text that ends inside the number gets the plain expectation
    // further down.
    if (character && fault.find(pieceIndex(PieceKind::Digits)))
        return wording(FaultCode::BadVersionNumber, std::string(kVersionRule) + "; " + expected(reading.reached), at);

    bool declarationBegun = false;
    // Piece 0 does not count: while it is still open, the text has not yet got past the
    // declaration's first literal.
    for (const ReachedPiece& r : reading.reached)
        declarationBegun = declarationBegun || (kShapePieces[r.piece].inDeclaration && r.piece > 0);
    if (declarationBegun)
        return declarationFault(fault);

    // The run of non-word characters that the text ends in, when the next
    // tag of the shape has not begun.
    const ReachedPiece* run = nullptr;
    // Once part of the tag is done the fault belongs to that tag, and run stays null. Otherwise
    // the most advanced run is taken.
    if (topPiece.kind == PieceKind::Literal && top.done.empty())
        for (auto r = reading.reached.rbegin(); r != reading.reached.rend() && !run; ++r)
            if (kShapePieces[r->piece].kind == PieceKind::Run)
                run = &*r;
    // A word character right after "<", "</" or "<?" begins a tag of another
    // name; anywhere else in a run it is text between the tags.
    const bool tagBegun = run && (endsWith(run->done, "<") || endsWith(run->done, "</") || endsWith(run->done, "<?"));
    if (character && isShapeWordCharacter(fault.c) && run && !tagBegun)
        return wordsBetweenTags(fault, *run);
    // After this point a character exists, which tagFault() relies on.
    if (!character)
        return wording(FaultCode::ShapeMismatch, expected(reading.reached), at);
    if (auto tag = tagFault(fault, top, run))
        return *tag;

    std::string message = expected(reading.reached);
    // The size test asks for something before the "<?": "<!-- --><?xml" has a run of ten
    // characters there and gets the hint.
    if (run && run->piece + 1 == pieceIndex(PieceKind::Literal, kRootTag) && endsWith(run->done, "<?") &&
        run->done.size() > 2)
        message += "; an XML declaration may stand only at the very start of the text";
    for (const ReachedPiece& r : reading.reached) {
        const ShapePiece& piece = kShapePieces[r.piece];
        if (piece.kind != PieceKind::Literal || piece.inDeclaration)
            continue;
        const std::string literal = piece.text;
        // Everything but the closing ">" is done, as in "<ApplicationId " with a blank: 14 of 15
        // characters fit, so the name is right and something follows it.
        if (!r.done.empty() && r.done.size() + 1 == literal.size() && literal.back() == '>') {
            message += "; a tag holds nothing but its name (no attributes, blanks or \"/>\")";
            break;
        }
    }
    return wording(FaultCode::ShapeMismatch, message, at);
}

}  // namespace oskaval
