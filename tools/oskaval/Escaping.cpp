// Escaping control characters and quoting for a shell.
#include "Escaping.h"

#include <Logger.h>

#include <algorithm>
#include <cstring>

namespace oskaval::tool {
namespace {

// A well-formed UTF-8 sequence: its length in bytes and the character it
// encodes.
struct Utf8Sequence {
    std::size_t length;  // 0 when none starts at the place asked
    unsigned long value;
};

// Decodes the sequence at text[i]: length 0 when none starts there (overlong
// forms, surrogates and values past U+10FFFF included).
Utf8Sequence utf8SequenceAt(const std::string& text, std::size_t i)
{
    const auto byte = [&text](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    std::size_t length;
    unsigned long value;
    if (lead < 0x80)
        return Utf8Sequence{1, lead};
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
    } else {
        return Utf8Sequence{0, 0};
    }
    if (i + length > text.size())
        return Utf8Sequence{0, 0};
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80)
            return Utf8Sequence{0, 0};
        value = (value << 6) | (byte(i + k) & 0x3F);
    }
    const unsigned long smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (value < smallest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return Utf8Sequence{0, 0};
    return Utf8Sequence{length, value};
}

bool isHiddenControl(unsigned long c)
{
    return (c >= 0x80 && c <= 0x9F) || c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069);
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

std::string escapedText(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    std::size_t plainFrom = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80) {
            if (byte < 0x20 || byte == 0x7F) {
                out.append(text, plainFrom, i - plainFrom);
                out += Logger::escapeControlCharacters(std::string(1, text[i]));
                plainFrom = i + 1;
            }
            ++i;
            continue;
        }
        const Utf8Sequence sequence = utf8SequenceAt(text, i);
        if (sequence.length == 0 || isHiddenControl(sequence.value)) {
            const std::size_t bad = sequence.length == 0 ? 1 : sequence.length;
            out.append(text, plainFrom, i - plainFrom);
            appendEscapedBytes(out, text, i, bad);
            i += bad;
            plainFrom = i;
        } else {
            i += sequence.length;
        }
    }
    out.append(text, plainFrom, text.size() - plainFrom);
    return out;
}

std::string shellQuoted(const std::string& argument)
{
#ifdef _WIN32
    // As cmd.exe and the C runtime read a command line back: "\" is a plain
    // character, and double quotes hold the rest (a Windows name holds no
    // double quote). Backslashes before the closing quote are doubled, or
    // the runtime would read the last of them as escaping the quote.
    const char* const safeMarks = "@%+=:,./_-\\";
#else
    const char* const safeMarks = "@%+=:,./_-";
#endif
    const bool safe = !argument.empty() && std::all_of(argument.begin(), argument.end(), [&](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               std::strchr(safeMarks, c) != nullptr;
    });
    if (safe)
        return argument;
#ifdef _WIN32
    const std::size_t kept = argument.find_last_not_of('\\') + 1;
    return "\"" + argument + std::string(argument.size() - kept, '\\') + "\"";
#else
    std::string quoted = "'";
    for (const char c : argument)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
#endif
}

}  // namespace oskaval::tool
