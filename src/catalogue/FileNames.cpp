#include "FileNames.h"

#include "DocumentText.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdlib>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

namespace oskaval {
namespace {

// The surrogates that stand for the bytes 0x80 to 0xFF that did not decode.
constexpr char16_t kKeptByteBase = 0xDC00;

bool isKeptByte(QChar c) { return c.unicode() >= kKeptByteBase + 0x80 && c.unicode() <= kKeptByteBase + 0xFF; }

}  // namespace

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

bool holdsUndecodableBytes(const QString& name) noexcept
{
#ifdef Q_OS_WIN
    // Windows names are UTF-16 and argumentFromSystem() does not keep bytes.
    Q_UNUSED(name)
    return false;
#else
    return std::any_of(name.begin(), name.end(), isKeptByte);
#endif
}

bool namesRegularFile(const QString& name)
{
#ifdef Q_OS_WIN
    return QFileInfo(name).isFile();
#else
    struct stat info {};
    return ::stat(systemFileName(name).constData(), &info) == 0 && S_ISREG(info.st_mode);
#endif
}

}  // namespace oskaval

namespace oskaval {

bool namesFolder(const QString& name)
{
#ifdef Q_OS_WIN
    return QFileInfo(name).isDir();
#else
    struct stat info {};
    return ::stat(systemFileName(name).constData(), &info) == 0 && S_ISDIR(info.st_mode);
#endif
}

QByteArray folderNamedIn(const QByteArray& systemPath)
{
#ifdef Q_OS_WIN
    const int separator = std::max(systemPath.lastIndexOf('/'), systemPath.lastIndexOf('\\'));
#else
    const int separator = systemPath.lastIndexOf('/');
#endif
    if (separator < 0)
        return QByteArray(".");
    return separator == 0 ? QByteArray("/") : systemPath.left(separator);
}

bool liesWithin(const QByteArray& systemPath, const QByteArray& systemFolder)
{
#ifdef Q_OS_WIN
    const QString file = QFileInfo(QFile::decodeName(systemPath)).canonicalFilePath();
    QString folder = QFileInfo(QFile::decodeName(systemFolder)).canonicalFilePath();
    if (file.isEmpty() || folder.isEmpty())
        return false;
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return file.startsWith(folder, Qt::CaseInsensitive);
#else
    // By the bytes: QtCore's canonical paths cannot hold a name that does
    // not decode.
    const auto real = [](const QByteArray& path) {
        char* const resolved = ::realpath(path.constData(), nullptr);
        QByteArray result(resolved ? resolved : "");
        std::free(resolved);
        return result;
    };
    const QByteArray file = real(systemPath);
    QByteArray folder = real(systemFolder);
    if (file.isEmpty() || folder.isEmpty())
        return false;
    if (!folder.endsWith('/'))
        folder += '/';
    return file.startsWith(folder);
#endif
}

}  // namespace oskaval
