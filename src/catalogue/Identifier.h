// Identifier.h - the identifier a file name offers, and the lookup rule.
//
// A document's file name begins with the offering's 36-character identifier.
// A lookup of an identifier takes, of the documents the walk lists, those
// whose name offers it (LookupRule::isCandidate), in walk order, and the
// first of them that loads wins; a candidate that fails does not end the
// search. The library's lookup and the oskaval tool (show, and check's
// word on an identifier bound twice) decide by this one rule.
//
// Not installed. Threads: the functions may run on any thread; a LookupRule
// belongs to the thread that uses it.
#pragma once

#include <UUId.h>

#include <QChar>
#include <QString>

#include <cstddef>
#include <string>

namespace oskaval {

// The length of an identifier in its text form (8-4-4-4-12 with hyphens).
constexpr std::size_t kIdentifierLength = 36;

// True where paths are Windows' own: '\\' separates folders there too
// (elsewhere a backslash is part of a name), and every ANSI code page keeps
// ASCII.
#ifdef _WIN32
constexpr bool kWindowsPaths = true;
#else
constexpr bool kWindowsPaths = false;
#endif

// Returns true for a character that separates folders in a path: '/' on every
// system, and '\\' on Windows too.
inline bool isPathSeparator(QChar c) { return c == QLatin1Char('/') || (kWindowsPaths && c == QLatin1Char('\\')); }

// Returns true when the local 8-bit encoding, which names files, writes
// every ASCII character as that character's own byte. Throws nothing.
bool localEncodingKeepsAscii();

// Returns the text that the file at `path` (as the walk lists it) offers as
// its identifier: the at most 36 characters of the name after the path's
// last separator (the first 36 of the path when it holds none), in the
// system's file-name encoding. The separator is looked for among characters,
// not bytes: in a double-byte code page (932, 950) the second byte of a
// character such as U+30BD may be a backslash. Throws std::bad_alloc.
std::string identifierTextOf(const QString& path);
// The same into `text`, whose storage a loop over many paths reuses.
void identifierTextOf(const QString& path, std::string& text);

// Which listed documents a lookup of one identifier tries: those whose file
// name offers it, compared through UUId's equality with the requested
// identifier on the left.
class LookupRule {
public:
    // The rule for `id`; keeps a copy. Throws std::bad_alloc.
    explicit LookupRule(const UUId& id);

    // Returns true when the document at `path` is a candidate. Reuses one
    // name and one identifier, so a loop over many paths allocates only for
    // the encoding of each name's first characters. Throws std::bad_alloc,
    // and what UUId's setter throws.
    bool isCandidate(const QString& path);

    const UUId& id() const { return m_id; }

    // Makes this the rule for the identifier `text`, keeping the storage, so
    // that a tool asking about many documents' own identifiers allocates
    // nothing for each. Throws what UUId's setter throws.
    void setId(const std::string& text) { m_id.setValue(text); }

    // Returns true when the document at `path` is a candidate of a lookup
    // of `id`: the same test, for one path. Throws as isCandidate().
    static bool offers(const QString& path, const UUId& id);

private:
    UUId m_id;
    std::string m_name;
    UUId m_candidate;
};

// Which candidate a lookup returns: of its candidates in walk order, the
// first that loads; the candidates after it are not looked at. The queries'
// lookup (Oskaval.cpp), the engine's (CatalogueLookup) and the tool's word
// on an identifier bound twice (which document 'oskaval show' returns) all
// follow this one rule by telling it each candidate's fate in walk order.
class LookupWinner {
public:
    // Says that the next candidate in walk order was judged, and whether it
    // loaded. Returns true when it is what the lookup returns: the first
    // that loaded. Throws nothing.
    bool judged(bool loaded) noexcept
    {
        if (m_found || !loaded)
            return false;
        m_found = true;
        return true;
    }
    // Returns true once a candidate has won: the lookup is over.
    bool found() const noexcept { return m_found; }

private:
    bool m_found = false;
};

}  // namespace oskaval
