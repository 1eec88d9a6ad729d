// File names on Windows: names are UTF-16, looked at through QtCore's wide
// names.
#include "FileNames.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace oskaval {
namespace {

// Returns true when the real path of `file` lies below that of `folder`.
bool realPathLiesWithin(const QString& file, const QString& folder)
{
    const QString realFile = QFileInfo(file).canonicalFilePath();
    QString realFolder = QFileInfo(folder).canonicalFilePath();
    if (realFile.isEmpty() || realFolder.isEmpty())
        return false;
    if (!realFolder.endsWith(QLatin1Char('/')))
        realFolder += QLatin1Char('/');
    return realFile.startsWith(realFolder, Qt::CaseInsensitive);
}

}  // namespace

// Windows names are UTF-16 and argumentFromSystem() does not keep bytes.
bool holdsUndecodableBytes(const QString&) noexcept { return false; }

QString realPathOf(const QString& name) { return QFileInfo(name).canonicalFilePath(); }

bool namesLink(const QString& name) { return QFileInfo(name).isSymLink(); }

bool namesRegularFile(const QString& name) { return QFileInfo(name).isFile(); }

bool namesFolder(const QString& name) { return QFileInfo(name).isDir(); }

QByteArray folderNamedIn(const QByteArray& systemPath)
{
    const int separator = std::max(systemPath.lastIndexOf('/'), systemPath.lastIndexOf('\\'));
    if (separator < 0)
        return QByteArray(".");
    return separator == 0 ? QByteArray("/") : systemPath.left(separator);
}

bool liesWithin(const QByteArray& systemPath, const QByteArray& systemFolder)
{
    return realPathLiesWithin(QFile::decodeName(systemPath), QFile::decodeName(systemFolder));
}

// By the file's wide name: its narrow name, in the ANSI code page, may name
// another file or none.
bool liesWithinSystem(const QString& file, const QByteArray&, const QByteArray& systemFolder)
{
    return realPathLiesWithin(file, QFile::decodeName(systemFolder));
}

}  // namespace oskaval
