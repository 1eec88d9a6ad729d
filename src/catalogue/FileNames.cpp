// File names as the user typed them: the parts that are the same on every
// system (FileNamesPosix.cpp and FileNamesWindows.cpp hold the rest).
#include "FileNames.h"

#include "DocumentText.h"

#include <QFile>

namespace oskaval {
namespace {

// The surrogates that stand for the bytes 0x80 to 0xFF that did not decode.
constexpr char16_t kKeptByteBase = 0xDC00;

}  // namespace

bool isKeptByte(QChar c) noexcept { return c.unicode() >= kKeptByteBase + 0x80 && c.unicode() <= kKeptByteBase + 0xFF; }

QString argumentFromSystem(const QByteArray& argument)
{
    const QString decoded = QFile::decodeName(argument);
    if (QFile::encodeName(decoded) == argument)
        return decoded;
    // QtCore names files in UTF-8 where the decoding above loses bytes:
    // decode what is UTF-8 and keep every other byte.
    const std::string bytes = argument.toStdString();
    QString kept;
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t length = utf8SequenceLength(bytes, i);
        if (length > 0) {
            kept += QString::fromUtf8(bytes.data() + i, static_cast<int>(length));
            i += length;
        } else {
            kept += QChar(static_cast<char16_t>(kKeptByteBase + static_cast<unsigned char>(bytes[i])));
            ++i;
        }
    }
    return kept;
}

QByteArray systemFileName(const QString& name)
{
    if (!holdsUndecodableBytes(name))
        return QFile::encodeName(name);
    QByteArray bytes;
    int plainFrom = 0;
    for (int i = 0; i < name.size(); ++i) {
        if (!isKeptByte(name[i]))
            continue;
        bytes += QFile::encodeName(name.mid(plainFrom, i - plainFrom));
        bytes += static_cast<char>(name[i].unicode() - kKeptByteBase);
        plainFrom = i + 1;
    }
    return bytes + QFile::encodeName(name.mid(plainFrom));
}

bool liesWithin(const QString& file, const QByteArray& systemFile, const QByteArray& systemFolder)
{
    return liesWithinSystem(file, systemFile, systemFolder);
}

}  // namespace oskaval
