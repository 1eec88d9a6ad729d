// Mending the faults of the shape: the repairs the engine offers, and the
// mendings in a copy of the text that let the explainer read on.
#include "ShapeRepairs.h"

#include "DocumentText.h"
#include "Faults.h"
#include "Identifier.h"
#include "OfferingShape.h"
#include "ShapePieces.h"

#include <algorithm>
#include <cstring>

namespace oskaval {
namespace {

const char kIdentifierTag[] = "<ApplicationId>";
const char kIdentifierEndTag[] = "</ApplicationId>";
const char kVersionTag[] = "<VersionNumber>";
const char kVersionEndTag[] = "</VersionNumber>";
const char kRootTag[] = "<serviceOffering>";
// An identifier of the right form, for a copy that reads on.
const char kReadOnIdentifier[] = "00000000-0000-0000-0000-000000000000";
// Far enough back to find the start of what a fault stands in (a tag, the
// declaration's version), never a scan of the whole text.
constexpr std::size_t kLookBack = 256;

constexpr std::size_t npos = std::string_view::npos;

Mending offered(std::vector<Edit> edits, std::string description)
{
    return Mending{std::move(edits), true, std::move(description)};
}

Mending readOn(std::vector<Edit> edits) { return Mending{std::move(edits), false, std::string()}; }

std::size_t findBack(std::string_view bytes, std::string_view what, std::size_t at)
{
    const std::size_t from = at > kLookBack ? at - kLookBack : 0;
    const std::size_t found = bytes.substr(from, at + what.size() - from).rfind(what);
    return found == npos ? npos : from + found;
}

char lowered(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool equalIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lowered(x) == lowered(y); });
}

// The length of the quotation mark at `at` that an author may have typed
// for a double quote (a double or single quote, a typographic one in
// UTF-8, one of Windows-1252's), 0 when none stands there.
std::size_t quoteLength(std::string_view bytes, std::size_t at)
{
    if (at >= bytes.size())
        return 0;
    const auto byte = static_cast<unsigned char>(bytes[at]);
    if (byte == '"' || byte == '\'' || byte == 0x84 || (byte >= 0x91 && byte <= 0x94))
        return 1;
    if (bytes.compare(at, 2, "\xE2\x80") == 0 && at + 2 < bytes.size()) {
        const auto last = static_cast<unsigned char>(bytes[at + 2]);
        if (last >= 0x98 && last <= 0x9F)
            return 3;
    }
    return 0;
}

// version='1.0' (or in typographic quotes) -> version="1.0".
std::optional<Mending> declarationQuotes(std::string_view bytes, std::size_t at)
{
    const std::size_t version = findBack(bytes, "version=", at);
    if (version == npos)
        return std::nullopt;
    const std::size_t open = version + std::strlen("version=");
    const std::size_t openLength = quoteLength(bytes, open);
    std::size_t end = open + openLength;
    while (end < bytes.size() && ((bytes[end] >= '0' && bytes[end] <= '9') || bytes[end] == '.'))
        ++end;
    const std::size_t closeLength = quoteLength(bytes, end);
    if (openLength == 0 || closeLength == 0 || end == open + openLength)
        return std::nullopt;
    std::vector<Edit> edits;
    if (bytes.compare(open, openLength, "\"") != 0)
        edits.push_back({open, openLength, "\""});
    if (bytes.compare(end, closeLength, "\"") != 0)
        edits.push_back({end, closeLength, "\""});
    return offered(std::move(edits), "put the declaration's version in plain double quotes");
}

// <?xml version="1.0" encoding="UTF-8"?> -> <?xml version="1.0"?>: from the
// blanks before the attribute to the declaration's end.
std::optional<Mending> declarationAttribute(std::string_view bytes, std::size_t at)
{
    const std::size_t end = bytes.find("?>", at);
    if (end == npos || bytes.substr(at, end - at).find_first_of("<>") != npos)
        return std::nullopt;
    std::size_t from = at;
    while (from > 0 && std::strchr(kShapeWhitespace, bytes[from - 1]) && bytes[from - 1] != '\0')
        --from;
    return offered({{from, end - from, std::string()}}, "leave only the version in the XML declaration");
}

// The content [start, end) of the element whose start tag `open` stands at
// or before `at`, up to its end tag `close`.
struct Content {
    std::size_t start;
    std::size_t end;
};
std::optional<Content> contentOf(std::string_view bytes, std::size_t at, const char* open, const char* close)
{
    const std::size_t tag = findBack(bytes, open, at);
    if (tag == npos)
        return std::nullopt;
    const std::size_t start = tag + std::strlen(open);
    const std::size_t end = bytes.find(close, start);
    if (end == npos)
        return std::nullopt;
    return Content{start, end};
}

// The same, for an element whose content holds no tag: the only content a
// copy that reads on may give a value of its form.
std::optional<Content> plainContentOf(std::string_view bytes, std::size_t at, const char* open, const char* close)
{
    const std::optional<Content> content = contentOf(bytes, at, open, close);
    if (!content || bytes.substr(content->start, content->end - content->start).find('<') != npos)
        return std::nullopt;
    return content;
}

// <ApplicationId> {id} </ApplicationId> -> <ApplicationId>id</ApplicationId>.
std::optional<Mending> textAroundIdentifier(std::string_view bytes, std::size_t at)
{
    const std::optional<Content> element = contentOf(bytes, at, kIdentifierTag, kIdentifierEndTag);
    if (!element)
        return std::nullopt;
    const std::size_t start = element->start;
    const std::string_view content = bytes.substr(start, element->end - start);
    static const char kAround[] = " \t\r\n\f\v{}";
    const std::size_t first = content.find_first_not_of(kAround);
    const std::size_t last = content.find_last_not_of(kAround);
    if (first == npos || last + 1 - first != kIdentifierLength)
        return std::nullopt;
    std::vector<Edit> edits;
    if (first > 0)
        edits.push_back({start, first, std::string()});
    if (last + 1 < content.size())
        edits.push_back({start + last + 1, content.size() - last - 1, std::string()});
    return offered(std::move(edits), "remove what stands around the ApplicationId");
}

bool isXmlBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The offset of the name of the end tag at `open` ("</"), when its name
// differs from `wanted` in case alone and the tag ends with ">" at or
// before `limit` (blanks may stand before it); npos otherwise.
std::size_t endTagName(std::string_view bytes, std::size_t open, const std::string& wanted, std::size_t limit)
{
    if (open == npos || bytes.compare(open, 2, "</") != 0)
        return npos;
    const std::size_t name = open + 2;
    if (!equalIgnoringCase(bytes.substr(name, wanted.size()), wanted))
        return npos;
    std::size_t end = name + wanted.size();
    while (end < limit && isXmlBlank(bytes[end]))
        ++end;
    return end < limit && bytes[end] == '>' ? name : npos;
}

// True when a tag in [from, to) bears `name` in any case (a "<" in a
// comment counts too): an element of the same name inside the root makes
// its end tag uncertain.
bool holdsTagNamed(std::string_view bytes, std::size_t from, std::size_t to, const std::string& name)
{
    for (std::size_t at = bytes.find('<', from); at < to; at = bytes.find('<', at + 1)) {
        const std::size_t start = at + 1 < to && bytes[at + 1] == '/' ? at + 2 : at + 1;
        std::size_t end = start;
        while (end < to && isShapeWordCharacter(bytes[end]))
            ++end;
        if (equalIgnoringCase(bytes.substr(start, end - start), name))
            return true;
    }
    return false;
}

// The offset of the name in the end tag that closes the element whose start
// tag's name ends at `nameEnd`, when that end tag is sure and its name
// differs from `wanted` in case alone; npos otherwise. ApplicationId and
// VersionNumber hold no tag, so their end tag is the first tag after the
// start tag; a start tag there (an element nested, or the end tag missing)
// leaves nothing sure. The root's end tag is the text's last tag (only
// blanks, or a NUL byte and what follows it, may follow it), and sure when
// no other tag between bears its name.
std::size_t closingName(std::string_view bytes, std::size_t nameEnd, const std::string& wanted, bool root)
{
    const std::size_t startEnd = bytes.find('>', nameEnd);
    if (startEnd == npos || bytes[startEnd - 1] == '/' || bytes.substr(nameEnd, startEnd - nameEnd).find('<') != npos)
        return npos;
    if (!root) {
        const std::size_t open = bytes.find('<', startEnd);
        return endTagName(bytes, open, wanted, bytes.size());
    }
    // The catalogue reads the text up to a NUL byte, and no further.
    std::size_t last = std::min(bytes.find('\0', startEnd), bytes.size());
    while (last > startEnd + 1 && std::strchr(kShapeWhitespace, bytes[last - 1]))
        --last;
    if (last <= startEnd + 1 || bytes[last - 1] != '>')
        return npos;
    const std::size_t open = findBack(bytes, "</", last - 1);
    if (open == npos || open <= startEnd)
        return npos;
    const std::size_t name = endTagName(bytes, open, wanted, last);
    if (name == npos || holdsTagNamed(bytes, startEnd, open, wanted))
        return npos;
    return name;
}

// The name of the tag the fault stands in, read as the tag the shape
// expects: its case mended (offered), or the name replaced (to read on).
// The case of a start tag is mended in the end tag that closes it too,
// where that end tag is sure, so that one slip is one fault with one repair.
std::optional<Mending> elementName(std::string_view bytes, std::size_t at, const std::string& tag)
{
    const std::size_t open = findBack(bytes, "<", at);
    if (open == npos || tag.size() < 3)
        return std::nullopt;
    const bool closing = tag.compare(0, 2, "</") == 0;
    const std::size_t nameStart = open + (closing ? 2 : 1);
    if (closing && bytes.compare(open, 2, "</") != 0)
        return std::nullopt;
    // The name as the catalogue reads it, which drops a carriage return
    // inside it too; the edit replaces its bytes, carriage returns and all.
    std::size_t nameEnd = nameStart;
    for (std::size_t characters = 0; nameEnd < bytes.size() && characters < 64; ++nameEnd) {
        if (isShapeWordCharacter(bytes[nameEnd]))
            ++characters;
        else if (bytes[nameEnd] != '\r')
            break;
    }
    while (nameEnd > nameStart && bytes[nameEnd - 1] == '\r')
        --nameEnd;
    const std::string wanted = tag.substr(closing ? 2 : 1, tag.size() - (closing ? 3 : 2));
    std::string name(bytes.substr(nameStart, nameEnd - nameStart));
    name.erase(std::remove(name.begin(), name.end(), '\r'), name.end());
    if (name.empty())
        return std::nullopt;
    std::vector<Edit> edits{{nameStart, nameEnd - nameStart, wanted}};
    if (!equalIgnoringCase(name, wanted))
        return readOn(std::move(edits));
    if (!closing) {
        const std::size_t end = closingName(bytes, nameEnd, wanted, tag == kRootTag);
        if (end != npos && bytes.compare(end, wanted.size(), wanted) != 0) {
            edits.push_back({end, wanted.size(), wanted});
            return offered(std::move(edits),
                           "write the element name " + wanted + " in its case, in its start and end tags");
        }
    }
    return offered(std::move(edits), "write the element name " + wanted + " in its case");
}

// <VersionNumber>..</VersionNumber> and then <ApplicationId>..</ApplicationId>:
// the two elements change places, what stands between them stays between.
std::optional<Mending> elementsOutOfOrder(std::string_view bytes, std::size_t at)
{
    const std::size_t version = findBack(bytes, kVersionTag, at);
    if (version == npos)
        return std::nullopt;
    const std::size_t versionEnd = bytes.find(kVersionEndTag, version);
    if (versionEnd == npos)
        return std::nullopt;
    const std::size_t versionClose = versionEnd + std::strlen(kVersionEndTag);
    const std::size_t identifier = bytes.find(kIdentifierTag, versionClose);
    if (identifier == npos)
        return std::nullopt;
    const std::size_t identifierEnd = bytes.find(kIdentifierEndTag, identifier);
    if (identifierEnd == npos)
        return std::nullopt;
    const std::size_t identifierClose = identifierEnd + std::strlen(kIdentifierEndTag);
    const std::string_view between = bytes.substr(versionClose, identifier - versionClose);
    if (std::any_of(between.begin(), between.end(), isShapeWordCharacter))
        return std::nullopt;
    // As a move of VersionNumber past ApplicationId, so that ApplicationId
    // keeps its place in the file and a fault in it can still be placed.
    std::string moved(between);
    moved += bytes.substr(version, versionClose - version);
    return offered({{version, identifier - version, std::string()}, {identifierClose, 0, moved}},
                   "put ApplicationId before VersionNumber");
}

// To read on: the content of <VersionNumber> read as "0".
std::optional<Mending> versionNumber(std::string_view bytes, std::size_t at)
{
    const std::optional<Content> content = plainContentOf(bytes, at, kVersionTag, kVersionEndTag);
    if (!content)
        return std::nullopt;
    return readOn({{content->start, content->end - content->start, "0"}});
}

// To read on: an ApplicationId that is not of the identifier's form (its
// length, its dashes) read as one that is. Only the element's own content,
// which holds no tag, is read so.
std::optional<Mending> identifierForm(std::string_view bytes, std::size_t at)
{
    const std::optional<Content> content = plainContentOf(bytes, at, kIdentifierTag, kIdentifierEndTag);
    if (!content || at > content->end + std::strlen(kIdentifierEndTag))
        return std::nullopt;
    return readOn({{content->start, content->end - content->start, std::string(kReadOnIdentifier)}});
}

// What stands for `piece` in a copy that reads on: a literal's own text, and
// a value of the right form for the others.
std::string readOnText(const ShapePiece& piece)
{
    switch (piece.kind) {
    case PieceKind::Literal: return piece.text;
    case PieceKind::Identifier: return kReadOnIdentifier;
    case PieceKind::Digits: return "0";
    case PieceKind::Digit: return "1";
    case PieceKind::Run:
    case PieceKind::DotDigit: break;
    }
    return std::string();
}

// To read on: the pieces of the shape from `tag`, the tag it expects at
// `at`, up to the tag that stands there, put in where they are missing.
std::optional<Mending> missingElement(std::string_view bytes, std::size_t at, const std::string& tag)
{
    std::size_t piece = kDeclarationPieceCount;
    while (piece < kShapePieceCount && tag != kShapePieces[piece].text)
        ++piece;
    std::string missing;
    for (; piece < kShapePieceCount; ++piece) {
        const ShapePiece& next = kShapePieces[piece];
        if (!missing.empty() && next.kind == PieceKind::Literal &&
            bytes.compare(at, std::strlen(next.text), next.text) == 0)
            return readOn({{at, 0, std::move(missing)}});
        missing += readOnText(next);
    }
    return std::nullopt;
}

// To read on: the declaration's version read as "1.0".
std::optional<Mending> declarationVersion(std::string_view bytes, std::size_t at)
{
    const std::size_t version = findBack(bytes, "version=\"", at);
    if (version == npos)
        return std::nullopt;
    const std::size_t start = version + std::strlen("version=\"");
    const std::size_t close = bytes.find('"', start);
    if (close == npos || bytes.substr(start, close - start).find_first_of("<>?") != npos)
        return std::nullopt;
    return readOn({{start, close - start, "1.0"}});
}

// To read on: the comment that holds words left out.
std::optional<Mending> commentWithWords(std::string_view bytes, std::size_t at)
{
    const std::size_t open = findBack(bytes, "<!--", at);
    const std::size_t close = bytes.find("-->", at);
    if (open == npos || close == npos)
        return std::nullopt;
    return readOn({{open, close + 3 - open, std::string()}});
}

}  // namespace

std::optional<std::string> utf8OfUtf16(std::string_view bytes)
{
    if (bytes.size() % 2 != 0)
        return std::nullopt;
    const auto at = [bytes](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    bool big = bytes.size() >= 2 && at(0) == 0 && at(1) != 0;
    std::size_t from = 0;
    if (bytes.size() >= 2 && ((at(0) == 0xFF && at(1) == 0xFE) || (at(0) == 0xFE && at(1) == 0xFF))) {
        big = at(0) == 0xFE;
        from = 2;
    }
    std::u16string units;
    units.reserve((bytes.size() - from) / 2);
    for (std::size_t i = from; i < bytes.size(); i += 2)
        units.push_back(static_cast<char16_t>(big ? (at(i) << 8) | at(i + 1) : (at(i + 1) << 8) | at(i)));
    for (std::size_t i = 0; i < units.size(); ++i) {
        const char16_t unit = units[i];
        if (unit >= 0xDC00 && unit <= 0xDFFF)
            return std::nullopt;
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            if (i + 1 == units.size() || units[i + 1] < 0xDC00 || units[i + 1] > 0xDFFF)
                return std::nullopt;
            ++i;
        }
    }
    std::string utf8;
    utf8.reserve(units.size());
    for (std::size_t i = 0; i < units.size(); ++i) {
        unsigned long c = units[i];
        if (c >= 0xD800 && c <= 0xDBFF)
            c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);
        if (c < 0x80) {
            utf8 += static_cast<char>(c);
        } else if (c < 0x800) {
            utf8 += static_cast<char>(0xC0 | (c >> 6));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            utf8 += static_cast<char>(0xE0 | (c >> 12));
            utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            utf8 += static_cast<char>(0xF0 | (c >> 18));
            utf8 += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return utf8;
}

std::optional<Mending> mendingOf(const ShapeFinding& finding, std::string_view bytes)
{
    const FaultCode code = finding.code;
    const std::size_t at = finding.offset;
    if (code == FaultCode::ByteOrderMark) {
        if (bytes.compare(at, std::strlen(kUtf8ByteOrderMark), kUtf8ByteOrderMark) != 0)
            return std::nullopt;
        return offered({{at, std::strlen(kUtf8ByteOrderMark), std::string()}}, "remove the byte-order mark");
    }
    if (code == FaultCode::Utf16) {
        std::optional<std::string> utf8 = utf8OfUtf16(bytes);
        if (!utf8)
            return std::nullopt;
        return offered({{0, bytes.size(), std::move(*utf8)}}, "save the document as UTF-8");
    }
    if (code == FaultCode::DeclarationQuotes)
        return declarationQuotes(bytes, at);
    if (code == FaultCode::DeclarationAttribute)
        return declarationAttribute(bytes, at);
    if (code == FaultCode::TextAroundApplicationId)
        return textAroundIdentifier(bytes, at);
    if (code == FaultCode::MisspeltElement)
        return elementName(bytes, at, finding.tag);
    if (code == FaultCode::ElementsOutOfOrder)
        return elementsOutOfOrder(bytes, at);
    if (code == FaultCode::BadVersionNumber)
        return versionNumber(bytes, at);
    if (code == FaultCode::DeclarationVersion)
        return declarationVersion(bytes, at);
    if (code == FaultCode::CommentWithWords)
        return commentWithWords(bytes, at);
    if (code == FaultCode::MissingElement)
        return missingElement(bytes, at, finding.tag);
    if (code == FaultCode::ShapeMismatch)
        return identifierForm(bytes, at);
    return std::nullopt;
}

}  // namespace oskaval
