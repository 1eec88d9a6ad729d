// Standard input on POSIX systems.
#include "StandardInput.h"

#include <cstdio>

#include <sys/stat.h>

namespace oskaval {

std::int64_t standardInputFileSize() noexcept
{
    struct stat status {};
    if (::fstat(fileno(stdin), &status) == 0 && S_ISREG(status.st_mode))
        return status.st_size;
    return -1;
}

void setStandardInputBinary() noexcept {}

}  // namespace oskaval
