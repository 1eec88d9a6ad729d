// Standard input on Windows.
#include "StandardInput.h"

#include <cstdio>

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

namespace oskaval {

std::int64_t standardInputFileSize() noexcept
{
    // The 64-bit form holds sizes of 2 GiB and more.
    struct _stat64 status {};
    if (_fstat64(_fileno(stdin), &status) == 0 && (status.st_mode & _S_IFMT) == _S_IFREG)
        return status.st_size;
    return -1;
}

// Must precede the first read: text mode would also take a 0x1A byte as the input's end.
void setStandardInputBinary() noexcept { _setmode(_fileno(stdin), _O_BINARY); }

}  // namespace oskaval
