// The conversions between UTF-8 and the catalogue's file-name encoding.
#include "NarrowText.h"

#include <QByteArray>
#include <QFile>
#include <QString>

namespace oskaval_c {

bool narrowFromUtf8(const char* utf8, std::string& narrow)
{
    const QByteArray bytes(utf8);
    const QString text = QString::fromUtf8(bytes);
    // Malformed UTF-8 decodes to replacement characters, which do not
    // encode back to the same bytes.
    if (text.toUtf8() != bytes)
        return false;
    // A character outside the encoding becomes a stand-in ("?" in an ANSI
    // code page), which does not decode back to it.
    const QByteArray encoded = QFile::encodeName(text);
    if (QFile::decodeName(encoded) != text)
        return false;
    narrow = encoded.toStdString();
    return true;
}

std::string utf8FromNarrow(const std::string& narrow)
{
    return QFile::decodeName(QByteArray::fromStdString(narrow)).toStdString();
}

}  // namespace oskaval_c
