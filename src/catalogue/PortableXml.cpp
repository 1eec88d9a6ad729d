// The places where a text of the shape is not XML that other tools read.
#include "PortableXml.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

namespace oskaval {
namespace {

// XML's white space: the shape's trim also takes form feeds and vertical
// tabs, which are no XML characters at all.
bool isXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool isTrimmed(char c) { return isXmlSpace(c) || c == '\f' || c == '\v'; }

bool startsWith(std::string_view text, std::size_t at, std::string_view part)
{
    return text.size() >= at && text.substr(at, part.size()) == part;
}

// The first character of [from, to) that is neither XML white space nor in
// a comment, or `to`.
std::size_t firstText(std::string_view text, std::size_t from, std::size_t to)
{
    for (std::size_t at = from; at < to;) {
        if (startsWith(text, at, "<!--")) {
            const std::size_t end = text.find("-->", at + 4);
            if (end == std::string_view::npos || end + 3 > to)
                return at;
            at = end + 3;
            continue;
        }
        if (!isXmlSpace(text[at]))
            return at;
        ++at;
    }
    return to;
}

const char kBeforeDeclaration[] =
    "white space stands before the XML declaration, which XML puts at the very start of the text";
const char kNoXmlCharacter[] = "a form feed or vertical tab stands around the document; XML has no such character";
const char kDeclarationForm[] =
    "the XML declaration is not written as XML writes it (<?xml version=\"1.0\"?>: \"<?xml\", a blank, the "
    "version, at most blanks before \"?>\")";
const char kDeclarationVersion[] = "the XML declaration's version is not one that XML parsers read (1.0 to 1.9)";
const char kCarriageReturn[] =
    "a carriage return stands inside a tag or a value, where the catalogue reads none but XML reads a line break";
const char kTextBetween[] =
    "text stands between the elements, where the schema takes none; only white space and comments may stand "
    "there";

}  // namespace

namespace {

// Where white space may stand in the text, as positions between its
// characters: [from, to].
struct Blanks {
    std::size_t from;
    std::size_t to;
};

// The first fault of `text` (the document without its carriage returns,
// as the catalogue judged it), and, when `blanks` is given, where white
// space may stand in it.
std::optional<NotPortable> structuralFault(std::string_view text, std::vector<Blanks>* blanks)
{
    const auto blank = [blanks](std::size_t from, std::size_t to) {
        if (blanks)
            blanks->push_back(Blanks{from, to});
    };
    std::size_t at = 0;
    while (at < text.size() && isTrimmed(text[at]))
        ++at;
    const bool declared = startsWith(text, at, "<?");
    if (at > 0 && declared)
        return NotPortable{0, kBeforeDeclaration};
    for (std::size_t i = 0; i < at; ++i)
        if (!isXmlSpace(text[i]))
            return NotPortable{i, kNoXmlCharacter};
    // Nothing, not even a carriage return, stands before a declaration.
    if (!declared)
        blank(0, at);

    if (declared) {
        // <?\W*xml\W*version="D(.D)?(.D)?"\W*?>, ending at the first "?>"
        // after the version.
        const std::size_t xml = text.find("xml", at + 2);
        if (xml != at + 2)
            return NotPortable{at + 2, kDeclarationForm};
        const std::size_t version = text.find("version=\"", xml + 3);
        const std::size_t quote = version == std::string_view::npos ? version : text.find('"', version + 9);
        const std::size_t end = quote == std::string_view::npos ? quote : text.find("?>", quote + 1);
        if (end == std::string_view::npos)
            return std::nullopt;  // no text of the shape
        std::size_t target = xml + 3;
        while (target < version && (text[target] == '-' || text[target] == '.' || text[target] == ':'))
            ++target;
        if (target > xml + 3 && target < text.size() && isXmlSpace(text[target])) {
            // "<?xml-" is no declaration to XML but a processing instruction
            // of the target "xml-", which may hold anything to its "?>".
            const std::size_t instructionEnd = text.find("?>", target);
            if (instructionEnd < end)
                return NotPortable{instructionEnd + 2, kDeclarationForm};
            blank(target, end);
        } else {
            if (version == xml + 3)
                return NotPortable{version, kDeclarationForm};
            for (std::size_t i = xml + 3; i < version; ++i)
                if (!isXmlSpace(text[i]))
                    return NotPortable{i, kDeclarationForm};
            const std::size_t value = version + 9;
            if (quote != value + 3 || text[value] != '1' || text[value + 1] != '.')
                return NotPortable{value, kDeclarationVersion};
            for (std::size_t i = quote + 1; i < end; ++i)
                if (!isXmlSpace(text[i]))
                    return NotPortable{i, kDeclarationForm};
            blank(xml + 3, version);
            blank(quote + 1, end);
        }
        at = end + 2;
    }

    // The runs between the tags: before the root, after its start tag, and
    // after each of the two elements; white space may stand anywhere in
    // them but inside a comment's "<!--" and "-->".
    static const std::string_view kTags[] = {"<serviceOffering>", "<ApplicationId>",  "</ApplicationId>",
                                             "<VersionNumber>",   "</VersionNumber>", "</serviceOffering>"};
    for (std::size_t tag = 0; tag < sizeof kTags / sizeof kTags[0]; ++tag) {
        // The identifier's 36 characters may hold anything, a tag included.
        const std::size_t from = tag == 2 ? at + 36 : at;
        const std::size_t found = text.find(kTags[tag], from);
        if (found == std::string_view::npos)
            return std::nullopt;
        // Between the start and end tags of an element stands its value.
        if (tag != 2 && tag != 4) {
            const std::size_t first = firstText(text, at, found);
            if (first != found)
                return NotPortable{first, kTextBetween};
            std::size_t runFrom = at;
            for (std::size_t comment = text.find("<!--", at); blanks && comment < found;
                 comment = text.find("<!--", comment + 4)) {
                const std::size_t commentEnd = text.find("-->", comment + 4) + 3;
                blank(runFrom, comment);
                blank(comment + 4, commentEnd - 3);
                runFrom = commentEnd;
                comment = commentEnd - 4;
            }
            blank(runFrom, found);
        }
        at = found + kTags[tag].size();
        // XML takes white space before a tag's ">" too.
        blank(at - 1, at - 1);
    }
    for (std::size_t i = at; i < text.size(); ++i)
        if (!isXmlSpace(text[i]))
            return NotPortable{i, kNoXmlCharacter};
    blank(at, text.size());
    return std::nullopt;
}

}  // namespace

std::optional<NotPortable> firstNotPortable(std::string_view bytes)
{
    // The catalogue judged the text without its carriage returns, which XML
    // reads as white space: one stands in a tag or a value, for instance,
    // where the catalogue saw none. The text is copied only where the bytes
    // hold one.
    const bool returns = bytes.find('\r') != std::string_view::npos;
    std::string copy;
    if (returns) {
        copy.reserve(bytes.size());
        std::remove_copy(bytes.begin(), bytes.end(), std::back_inserter(copy), '\r');
    }
    const std::string_view text = returns ? std::string_view(copy) : bytes;
    if (!returns)
        return structuralFault(text, nullptr);
    std::vector<Blanks> blanks;
    std::optional<NotPortable> fault = structuralFault(text, &blanks);
    // A carriage return before the text's position p stands where white
    // space may only if some run of blanks holds p; the fault's offset in the
    // text becomes one in the bytes.
    std::size_t position = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (fault && position == fault->offset && bytes[i] != '\r') {
            fault->offset = i;
            return fault;
        }
        if (bytes[i] != '\r') {
            ++position;
            continue;
        }
        const bool blank = std::any_of(blanks.begin(), blanks.end(),
                                       [position](const Blanks& b) { return b.from <= position && position <= b.to; });
        if (!blank)
            return NotPortable{i, kCarriageReturn};
    }
    if (fault)
        fault->offset = bytes.size();
    return fault;
}

}  // namespace oskaval
