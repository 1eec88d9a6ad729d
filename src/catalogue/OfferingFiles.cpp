#include <Oskaval.h>

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QStringList>

#include <cstring>

namespace {

// Folder names go through the platform's file-name encoding, so a folder
// whose name holds non-ASCII characters is found as the system names it.
QString toFileName(const std::string& text)
{
    return QFile::decodeName(QByteArray(text.c_str(), static_cast<int>(std::strlen(text.c_str()))));
}

}  // namespace

std::list<QString> Oskaval::readDirectoryFileNames(const std::string& dir, const std::string& pattern)
{
    const QStringList nameFilters(QString::fromLatin1(pattern.c_str()));
    std::list<QString> files;
    QDirIterator walk(toFileName(dir), nameFilters, QDir::Files,
                      QDirIterator::FollowSymlinks | QDirIterator::Subdirectories);
    while (walk.hasNext())
        files.push_back(walk.next());
    return files;
}
