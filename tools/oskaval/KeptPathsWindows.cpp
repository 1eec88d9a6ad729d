// The paths of a walk on Windows, kept in UTF-8.
#include "KeptPaths.h"

#include "catalogue/FileNames.h"

namespace oskaval::tool {

std::size_t KeptPaths::afterLastSlash(const char* bytes, std::size_t size) noexcept
{
    std::size_t after = size;
    while (after > 0 && bytes[after - 1] != '/')
        --after;
    return after;
}

void KeptPaths::add(const QString& path) { add(path.toUtf8()); }

QByteArray KeptPaths::systemPath(std::size_t index) const { return systemFileName(path(index)); }

QString KeptPaths::path(std::size_t index) const { return QString::fromUtf8(bytesOf(index)); }

}  // namespace oskaval::tool
