// File names on POSIX systems: names are bytes, looked at by their bytes.
#include "FileNames.h"

#include <QByteArray>

#include <algorithm>
#include <cstdlib>

#include <sys/stat.h>

namespace oskaval {

bool holdsUndecodableBytes(const QString& name) noexcept { return std::any_of(name.begin(), name.end(), isKeptByte); }

bool namesRegularFile(const QString& name)
{
    struct stat info {};
    return ::stat(systemFileName(name).constData(), &info) == 0 && S_ISREG(info.st_mode);
}

bool namesFolder(const QString& name)
{
    struct stat info {};
    return ::stat(systemFileName(name).constData(), &info) == 0 && S_ISDIR(info.st_mode);
}

QByteArray folderNamedIn(const QByteArray& systemPath)
{
    const int separator = systemPath.lastIndexOf('/');
    if (separator < 0)
        return QByteArray(".");
    return separator == 0 ? QByteArray("/") : systemPath.left(separator);
}

namespace {

// The real path of `systemPath`, by the bytes: QtCore's canonical paths
// cannot hold a name that does not decode. Empty when it cannot be resolved.
QByteArray realSystemPath(const QByteArray& systemPath)
{
    char* const resolved = ::realpath(systemPath.constData(), nullptr);
    QByteArray result(resolved ? resolved : "");
    std::free(resolved);
    return result;
}

}  // namespace

QString realPathOf(const QString& name)
{
    const QByteArray real = realSystemPath(systemFileName(name));
    return real.isEmpty() ? QString() : argumentFromSystem(real);
}

bool namesLink(const QString& name)
{
    struct stat info {};
    return ::lstat(systemFileName(name).constData(), &info) == 0 && S_ISLNK(info.st_mode);
}

bool liesWithin(const QByteArray& systemPath, const QByteArray& systemFolder)
{
    const QByteArray file = realSystemPath(systemPath);
    QByteArray folder = realSystemPath(systemFolder);
    if (file.isEmpty() || folder.isEmpty())
        return false;
    if (!folder.endsWith('/'))
        folder += '/';
    return file.startsWith(folder);
}

bool liesWithinSystem(const QString&, const QByteArray& systemFile, const QByteArray& systemFolder)
{
    return liesWithin(systemFile, systemFolder);
}

}  // namespace oskaval
