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

bool LookupRule::isCandidate(const QString& path)
{
    identifierTextOf(path, m_name);
    m_candidate.setValue(m_name);
    return m_id == m_candidate;
}

}  // namespace oskaval
