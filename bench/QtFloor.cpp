/*
 * Runs one QDirIterator walk with a different visitor for each method: a counter, a std::list of
 * paths, or a QStringList whose files are opened once the walk has ended.
 */
#include "QtFloor.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QStringList>

#include <list>
#include <vector>

namespace bench {

namespace {

template <class Visit>
void visitDocuments(const std::string& folder, Visit&& visit)
{
    // Name filters ignore letter case unless QDir::CaseSensitive is given, so "A.XML" matches too;
    // without QDir::Hidden, hidden files are passed over.
    QDirIterator walk(QFile::decodeName(QByteArray::fromStdString(folder)), QStringList(QStringLiteral("*.xml")),
                      QDir::Files, QDirIterator::FollowSymlinks | QDirIterator::Subdirectories);
    while (walk.hasNext())
        visit(walk.next());
}

}  // namespace

std::size_t QtFloor::walk(const std::string& folder) const
{
    std::size_t documents = 0;
    visitDocuments(folder, [&documents](const QString&) { ++documents; });
    return documents;
}

std::size_t QtFloor::walkIntoList(const std::string& folder) const
{
    std::list<QString> paths;
    visitDocuments(folder, [&paths](const QString& path) { paths.push_back(path); });
    return paths.size();
}

std::size_t QtFloor::readAll(const std::string& folder) const
{
    QStringList paths;
    visitDocuments(folder, [&paths](const QString& path) { paths.append(path); });
    std::vector<char> buffer(64 * 1024);
    std::size_t bytes = 0;
    for (const QString& path : paths) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
            continue;
        qint64 got = 0;
        // read() returns 0 at the end and -1 on an error; both end the loop, and the bytes counted
        // until then stay in the sum.
        while ((got = file.read(buffer.data(), static_cast<qint64>(buffer.size()))) > 0)
            bytes += static_cast<std::size_t>(got);
    }
    return bytes;
}

}  // namespace bench
