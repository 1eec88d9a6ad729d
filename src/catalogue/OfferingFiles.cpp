// Oskaval::readDirectoryFileNames: the candidate documents of one query.
#include <Oskaval.h>

#include "CatalogueFiles.h"

std::list<QString> Oskaval::readDirectoryFileNames(const std::string& dir, const std::string& pattern)
{
    std::list<QString> files;
    oskaval::DocumentWalk walk(oskaval::fileNameOf(dir), QString::fromLatin1(pattern.c_str()));
    QString path;
    while (walk.next(path))
        files.push_back(path);
    return files;
}
