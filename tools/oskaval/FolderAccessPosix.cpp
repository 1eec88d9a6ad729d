// Whether a folder may be walked, on POSIX systems: by stat() and
// opendir() with this process's rights.
#include "FolderAccess.h"

#include <cerrno>
#include <system_error>

#include <dirent.h>
#include <sys/stat.h>

namespace oskaval::tool {

std::optional<std::string> whyFolderCannotBeRead(const QByteArray& path)
{
    const auto reason = [](int error) { return std::error_code(error, std::generic_category()).message(); };
    struct stat info {};
    if (::stat(path.constData(), &info) != 0)
        return errno == EACCES ? std::optional<std::string>(reason(EACCES)) : std::nullopt;
    if (!S_ISDIR(info.st_mode))
        return std::nullopt;
    DIR* const folder = ::opendir(path.constData());
    if (!folder)
        return reason(errno);
    ::closedir(folder);
    // Listed but not entered: the names are there, but not what they name.
    if (::stat((path + "/.").constData(), &info) != 0)
        return reason(errno);
    return std::nullopt;
}

}  // namespace oskaval::tool
