// Console output on Windows: the console's wide output, whatever its code
// page.
#include "ConsoleOutput.h"

#include "Printing.h"

#include <QString>

#include <cerrno>

#include <io.h>
#include <windows.h>

namespace oskaval::tool {

bool writtenToConsole(std::FILE* stream, const std::string& text)
{
    const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    DWORD mode = 0;
    // GetConsoleMode fails for a file or a pipe, so those leave here before anything is flushed or
    // written.
    if (handle == INVALID_HANDLE_VALUE || !GetConsoleMode(handle, &mode))
        return false;
    const std::wstring wide = QString::fromStdString(text).toStdWString();
    // WriteConsoleW bypasses the stream's buffer; without the flush, text buffered earlier would
    // appear after this text.
    std::fflush(stream);
    DWORD written = 0;
    // Both counts are in UTF-16 units, and a partial write counts as a failure too.
    if (!WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr) ||
        written != wide.size())
        throw OutputError(std::string("cannot write to the console: error ") + std::to_string(GetLastError()),
                          stream == stdout, EIO);
    return true;
}

}  // namespace oskaval::tool
