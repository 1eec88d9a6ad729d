// Standard input and output as the language server's source and sink, from
// each system's read and write.
#include "StandardStreams.h"

namespace oskaval::tool::lsp {

ByteSource standardInput()
{
    standard_streams::toBinaryInput();
    return [](char* buffer, std::size_t size) -> std::ptrdiff_t { return standard_streams::readSome(buffer, size); };
}

ByteSink standardOutput()
{
    standard_streams::toBinaryOutput();
    return [](const char* data, std::size_t size) {
        while (size > 0) {
            const std::ptrdiff_t wrote = standard_streams::writeSome(data, size);
            if (wrote <= 0)
                return false;
            data += wrote;
            size -= static_cast<std::size_t>(wrote);
        }
        return true;
    };
}

}  // namespace oskaval::tool::lsp
