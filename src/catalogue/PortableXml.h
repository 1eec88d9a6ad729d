// PortableXml.h - where a document the catalogue takes stops being XML that
// other tools read.
//
// The shape admits some texts that XML parsers, or the shipped XML Schema,
// refuse: white space before the declaration (the trim removes it), a form
// feed or vertical tab before the root (no XML character), a declaration
// with blanks or punctuation where XML has none (<? xml, <?xml-version),
// a version other than 1.0 to 1.9 (version="1", "1.0.1", "2.0"),
// punctuation between the elements (" - ", "!"), which a parser reads as
// text where the schema allows none, and a carriage return inside a tag or a
// value (the catalogue reads the text without carriage returns; XML reads
// one as a line break). Such a document is listed by the
// catalogue, but an editor's schema check or an XML tool marks it as broken.
// firstNotPortable() finds the first such place in a text that fits the
// shape; for another text it says nothing useful and is not asked.
//
// What it does not look at has warnings of its own: an ApplicationId that
// is no UUID (the schema's pattern; not-a-uuid), a NUL byte
// (text-after-nul).
//
// Threads: a pure function; any thread.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace oskaval {

struct NotPortable {
    std::size_t offset = 0;  // the byte where the text leaves portable XML
    const char* why = "";    // what stands there, for the warning's message
};

// Returns the first place where `bytes` (a document file's bytes up to the
// first NUL byte, whose text fits the shape) is not XML that a parser and
// the schema take, or nothing when it is. Throws std::bad_alloc.
std::optional<NotPortable> firstNotPortable(std::string_view bytes);

}  // namespace oskaval
