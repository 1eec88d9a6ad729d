// Escaping control characters and quoting for a shell.
#include "Escaping.h"

#include "catalogue/DocumentText.h"
#include "catalogue/FileNames.h"

#include "catalogue/Identifier.h"

#include <Logger.h>

#include <QString>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace oskaval::tool {
namespace {

// The escape character is escaped too where a name may hold it: on POSIX
// systems a backslash is a character of a name, so a name holding the four
// characters \xFF would read as one holding the byte 0xFF. On Windows it
// separates folders and no name holds it; a path keeps its separators.
#ifdef _WIN32
constexpr bool kEscapeBackslash = false;
#else
constexpr bool kEscapeBackslash = true;
#endif

bool isHiddenControl(unsigned long c)
{
    return (c >= 0x80 && c <= 0x9F) || c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069) || c == 0xFEFF;
}

// Copies the `length` UTF-16 units of `chars` to `bytes` as 8-bit
// characters and returns true when every one is printable ASCII and its own
// escape. Each is copied and judged without a branch, so that the compiler
// does both for many at once: check copies every document's name.
bool copyPrintableAscii(char* __restrict bytes, const char16_t* __restrict chars, std::size_t length)
{
    // In 16 bits throughout: the compiler then judges eight at once.
    std::uint16_t needsEscape = 0;
    for (std::size_t i = 0; i < length; ++i) {
        const std::uint16_t u = chars[i];
        const auto fromSpace = static_cast<std::uint16_t>(u - 0x20);
        needsEscape |= static_cast<std::uint16_t>(fromSpace >= 0x5F) |
                       static_cast<std::uint16_t>(kEscapeBackslash && u == u'\\');
        bytes[i] = static_cast<char>(u);
    }
    return needsEscape == 0;
}

void appendEscapedBytes(std::string& out, const std::string& text, std::size_t from, std::size_t length)
{
    static const char hex[] = "0123456789ABCDEF";
    for (std::size_t k = from; k < from + length; ++k) {
        const auto byte = static_cast<unsigned char>(text[k]);
        out += "\\x";
        out += hex[byte >> 4];
        out += hex[byte & 0x0F];
    }
}

}  // namespace

void appendEscapedText(std::string& out, const std::string& text)
{
    // Nearly every text is printable ASCII throughout and is its own escape.
    if (std::all_of(text.begin(), text.end(), [](char c) {
            const auto byte = static_cast<unsigned char>(c);
            return byte >= 0x20 && byte < 0x7F && !(kEscapeBackslash && byte == '\\');
        })) {
        out += text;
        return;
    }
    out.reserve(out.size() + text.size());
    std::size_t plainFrom = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80) {
            if (byte < 0x20 || byte == 0x7F || (kEscapeBackslash && byte == '\\')) {
                out.append(text, plainFrom, i - plainFrom);
                out += byte == '\\' ? std::string("\\\\") : Logger::escapeControlCharacters(std::string(1, text[i]));
                plainFrom = i + 1;
            }
            ++i;
            continue;
        }
        unsigned long character = 0;
        const std::size_t length = utf8SequenceLength(text, i, &character);
        if (length == 0 || isHiddenControl(character)) {
            const std::size_t bad = length == 0 ? 1 : length;
            out.append(text, plainFrom, i - plainFrom);
            appendEscapedBytes(out, text, i, bad);
            i += bad;
            plainFrom = i;
        } else {
            i += length;
        }
    }
    out.append(text, plainFrom, text.size() - plainFrom);
}

std::string escapedText(const std::string& text)
{
    std::string out;
    appendEscapedText(out, text);
    return out;
}

void appendEscapedFileName(std::string& out, const QString& name)
{
    // A name of printable ASCII characters, as nearly every document's is,
    // is its own bytes in an encoding that keeps ASCII and its own escape:
    // it is copied without the conversion to bytes and back.
    if (localEncodingKeepsAscii()) {
        const std::size_t from = out.size();
        const auto length = static_cast<std::size_t>(name.size());
        out.resize(from + length);
        if (copyPrintableAscii(&out[from], reinterpret_cast<const char16_t*>(name.constData()), length))
            return;
        out.resize(from);
    }
    const QByteArray bytes = systemFileName(name);
    out += escapedSystemText(std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

std::string shellQuoted(const std::string& argument)
{
    // A backslash is a plain character of a command line where it separates
    // folders (Windows).
    const char* const safeMarks = kEscapeBackslash ? "@%+=:,./_-" : "@%+=:,./_-\\";
    const bool safe = !argument.empty() && std::all_of(argument.begin(), argument.end(), [&](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               std::strchr(safeMarks, c) != nullptr;
    });
    if (safe)
        return argument;
    return quotedArgument(argument);
}

}  // namespace oskaval::tool
