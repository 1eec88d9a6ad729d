// The identifier a file name offers, and which documents a lookup tries.
#include "Identifier.h"

#include <QStringView>
#include <QtGlobal>
#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
#include <QTextCodec>
#endif

#include <algorithm>

namespace oskaval {
// Returns true when the local 8-bit encoding writes every ASCII character as
// that character's own byte: on Windows every ANSI code page does, Qt 6's
// encoding on other systems is UTF-8, and Qt 5's is the locale's codec, of
// which only those known to do so are trusted.
bool localEncodingKeepsAscii()
{
#if defined(Q_OS_WIN) || QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    return true;
#else
    switch (QTextCodec::codecForLocale()->mibEnum()) {
    case 3:     // US-ASCII
    case 4:     // ISO-8859-1
    case 106:   // UTF-8
    case 111:   // ISO-8859-15
    case 2252:  // windows-1252
        return true;
    default:
        return false;
    }
#endif
}


void identifierTextOf(const QString& path, std::string& text)
{
    const QChar* const begin = path.constData();
    const QChar* const end = begin + path.size();
    const QChar* name = end;
    while (name != begin && !isPathSeparator(name[-1]))
        --name;
    const auto length = std::min<qsizetype>(end - name, static_cast<qsizetype>(kIdentifierLength));
    // A name that begins with ASCII characters, as every document's does,
    // is its own encoding: its characters are taken as they are, which a
    // lookup does for every path it walks, without the conversion's array.
    if (localEncodingKeepsAscii()) {
        text.resize(static_cast<std::size_t>(length));
        qsizetype i = 0;
        for (; i < length && name[i].unicode() < 0x80; ++i)
            text[static_cast<std::size_t>(i)] = static_cast<char>(name[i].unicode());
        if (i == length)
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
