// The paths of a walk on POSIX systems, kept as the bytes the walk named
// each file by.
#include "KeptPaths.h"

#include "catalogue/FileNames.h"

#include <QFile>

#include <cstring>

namespace oskaval::tool {

std::size_t KeptPaths::afterLastSlash(const char* bytes, std::size_t size) noexcept
{
    const auto* const slash = static_cast<const char*>(size == 0 ? nullptr : ::memrchr(bytes, '/', size));
    return slash ? static_cast<std::size_t>(slash - bytes) + 1 : 0;
}

void KeptPaths::add(const QString& path) { add(systemFileName(path)); }

QByteArray KeptPaths::systemPath(std::size_t index) const { return bytesOf(index); }

QString KeptPaths::path(std::size_t index) const { return QFile::decodeName(bytesOf(index)); }

}  // namespace oskaval::tool
