// Oskaval::readDirectoryFileNames: the candidate documents of one query.
#include <Oskaval.h>

#include "DocumentWalk.h"
#include "PathNames.h"

std::list<QString> Oskaval::readDirectoryFileNames(const std::string& dir, const std::string& pattern)
{
    return oskaval::listDocumentFiles(oskaval::fileNameOf(dir), QString::fromLatin1(pattern.c_str()));
}
