// The identifier a file name offers, and which documents a lookup tries.
#include "Identifier.h"

#include <QStringView>

#include <algorithm>

namespace oskaval {

void identifierTextOf(const QString& path, std::string& text)
{
    const QChar* const begin = path.constData();
    const QChar* const end = begin + path.size();
    const QChar* name = end;
    while (name != begin && !isPathSeparator(name[-1]))
        --name;
    const auto length = std::min<qsizetype>(end - name, static_cast<qsizetype>(kIdentifierLength));
    // Only the name's first characters are encoded, as QFile::encodeName
    // encodes (the local 8-bit encoding). Every such encoding (UTF-8, the
    // ANSI and double-byte code pages) writes ASCII as it is, so a name of
    // ASCII characters, as identifiers are, needs no encoder.
    if (std::all_of(name, name + length, [](QChar c) { return c.unicode() < 0x80; })) {
        text.resize(static_cast<std::size_t>(length));
        for (qsizetype i = 0; i < length; ++i)
            text[static_cast<std::size_t>(i)] = static_cast<char>(name[i].unicode());
        return;
    }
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
