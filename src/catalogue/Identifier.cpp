// The identifier a file name offers, and which documents a lookup tries.
#include "Identifier.h"

#include <QStringView>
#include <QtGlobal>
#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
#include <QTextCodec>
#endif

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace oskaval {
namespace {

// On Windows every ANSI code page keeps ASCII, Qt 6's encoding on other
// systems is UTF-8, and of Qt 5's locale codecs only those known to keep it
// are trusted. Kept apart from the exported function below so that a
// lookup's loop calls no function for each path.
inline bool keepsAscii()
{
    if (kWindowsPaths)
        return true;
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    return true;
#else
    switch (QTextCodec::codecForLocale()->mibEnum()) {
    case 3:     // US-ASCII
    case 4:     // ISO-8859-1
    case 106:   // UTF-8
    case 111:   // ISO-8859-15
    case 2252:  // windows-1252
        return true;
    default: return false;
    }
#endif
}

// Returns true when one of the four characters in `word` (as the path holds
// them, whatever the byte order) separates folders: a lane of the word XOR
// the separator's lanes is zero, which the borrow of subtracting one from
// each lane shows in that lane's top bit. Exact for "any lane", which is all
// that is asked; the character itself is then found one at a time.
inline bool holdsSeparator(std::uint64_t word)
{
    constexpr std::uint64_t kLanes = 0x0001000100010001u;
    constexpr std::uint64_t kTops = 0x8000800080008000u;
    const auto holds = [](std::uint64_t w, char16_t c) {
        const std::uint64_t x = w ^ (kLanes * c);
        return ((x - kLanes) & ~x & kTops) != 0;
    };
    return holds(word, u'/') || (kWindowsPaths && holds(word, u'\\'));
}

// Returns where the name after the last separator of [begin, end) begins
// (begin when there is none). A lookup asks this of every path it walks, and
// a name is some 40 characters, so they are looked at four at a time.
inline const QChar* nameBegin(const QChar* begin, const QChar* end)
{
    const QChar* name = end;
    for (std::uint64_t word = 0; name - begin >= 4; name -= 4) {
        static_assert(sizeof word == 4 * sizeof(QChar), "four UTF-16 characters a word");
        std::memcpy(&word, name - 4, sizeof word);
        if (holdsSeparator(word))
            break;
    }
    while (name != begin && !isPathSeparator(name[-1]))
        --name;
    return name;
}

}  // namespace

bool localEncodingKeepsAscii() { return keepsAscii(); }

void identifierTextOf(const QString& path, std::string& text)
{
    const QChar* const begin = path.constData();
    const QChar* const end = begin + path.size();
    const QChar* const name = nameBegin(begin, end);
    const auto length = std::min<qsizetype>(end - name, static_cast<qsizetype>(kIdentifierLength));
    // A name that begins with ASCII characters, as every document's does,
    // is its own encoding: its characters are taken as they are, which a
    // lookup does for every path it walks, without the conversion's array.
    if (keepsAscii()) {
        // Copied first and judged after, so that the loop has no exit of its
        // own and the compiler may copy many characters at once.
        text.resize(static_cast<std::size_t>(length));
        char* const out = &text[0];
        char16_t seen = 0;
        for (qsizetype i = 0; i < length; ++i) {
            const char16_t c = name[i].unicode();
            seen |= c;
            out[i] = static_cast<char>(c);
        }
        if (seen < 0x80)
            return;
    }
    // Only the name's first characters are encoded, as QFile::encodeName
    // encodes (the local 8-bit encoding).
    const QByteArray encoded = QStringView(name, length).toLocal8Bit();
    text.assign(encoded.constData(), static_cast<std::size_t>(encoded.size()));
}

std::string identifierTextOf(const QString& path)
{
    std::string text;
    identifierTextOf(path, text);
    return text;
}

LookupRule::LookupRule(const UUId& id) : m_id(id) {}

bool LookupRule::offers(const QString& path, const UUId& id) { return id == UUId(identifierTextOf(path)); }

bool LookupRule::isCandidate(const QString& path)
{
    identifierTextOf(path, m_name);
    m_candidate.setValue(m_name);
    return m_id == m_candidate;
}

}  // namespace oskaval
