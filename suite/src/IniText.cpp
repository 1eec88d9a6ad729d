// The suite's INI dialect, parsed from text in memory (see IniText.h).
#include "IniText.h"

#include <QString>

#include <cstddef>
#include <utility>
#include <vector>

namespace suite_configuration {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string trimmed(const std::string& text)
{
    std::size_t first = 0, end = text.size();
    while (first < end && isBlank(text[first]))
        ++first;
    while (end > first && isBlank(text[end - 1]))
        --end;
    return text.substr(first, end - first);
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

void appendUtf8(std::string& out, char32_t code)
{
    const QString character = QString::fromUcs4(&code, 1);
    out += character.toUtf8().toStdString();
}

// A section or key name with "%XX" and "%UXXXX" decoded and "\" made "/".
std::string decodedName(const std::string& name)
{
    std::string out;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        if (c == '\\') {
            out += '/';
            continue;
        }
        if (c == '%') {
            const bool wide = i + 1 < name.size() && name[i + 1] == 'U';
            const std::size_t from = i + (wide ? 2 : 1), digits = wide ? 4 : 2;
            char32_t code = 0;
            bool whole = from + digits <= name.size();
            for (std::size_t k = 0; whole && k < digits; ++k) {
                const int d = hexDigit(name[from + k]);
                whole = d >= 0;
                code = code * 16 + static_cast<char32_t>(d < 0 ? 0 : d);
            }
            if (whole) {
                appendUtf8(out, code);
                i = from + digits - 1;
                continue;
            }
        }
        out += c;
    }
    return out;
}

// One logical line: its physical lines joined where a "\" ended one (the
// "\" and the line end dropped), and the number of its first line.
struct Line {
    std::string text;
    int number = 0;
};

// Splits `text` into logical lines at LF, CR LF and CR.
std::vector<Line> linesOf(const std::string& text)
{
    std::vector<Line> lines;
    Line current;
    int number = 1;
    current.number = number;
    std::size_t i = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    for (; i <= text.size(); ++i) {
        const bool atEnd = i == text.size();
        const char c = atEnd ? '\n' : text[i];
        if (c != '\n' && c != '\r') {
            current.text += c;
            continue;
        }
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        ++number;
        if (!atEnd && !current.text.empty() && current.text.back() == '\\') {
            current.text.pop_back();
            continue;
        }
        lines.push_back(current);
        current = Line{};
        current.number = number;
    }
    return lines;
}

// The value after "=": quotes taken out, escapes decoded, blanks outside
// quotes trimmed at both ends, a comment from an unquoted ";" dropped.
// Returns false with `error` set for a quote left open or "\x" without a
// digit.
bool decodedValue(const std::string& raw, std::string& value, std::string& error)
{
    value.clear();
    bool quoted = false;
    std::size_t keptEnd = 0;  // the value's length up to its last character kept as it is
    std::size_t i = 0;
    while (i < raw.size() && isBlank(raw[i]))
        ++i;
    for (; i < raw.size(); ++i) {
        const char c = raw[i];
        if (c == '"') {
            quoted = !quoted;
            keptEnd = value.size();
            continue;
        }
        if (c == ';' && !quoted)
            break;
        if (c != '\\') {
            value += c;
            if (quoted || !isBlank(c))
                keptEnd = value.size();
            continue;
        }
        // A "\" that ends the text stands for nothing.
        if (++i == raw.size())
            break;
        const char e = raw[i];
        switch (e) {
        case 'a': value += '\a'; break;
        case 'b': value += '\b'; break;
        case 'f': value += '\f'; break;
        case 'n': value += '\n'; break;
        case 'r': value += '\r'; break;
        case 't': value += '\t'; break;
        case 'v': value += '\v'; break;
        case 'x': {
            char32_t code = 0;
            std::size_t digits = 0;
            while (i + 1 < raw.size() && hexDigit(raw[i + 1]) >= 0 && digits < 8) {
                code = code * 16 + static_cast<char32_t>(hexDigit(raw[++i]));
                ++digits;
            }
            if (digits == 0) {
                error = "\\x without hexadecimal digits";
                return false;
            }
            appendUtf8(value, code);
            break;
        }
        default:
            if (e >= '0' && e <= '7') {
                char32_t code = static_cast<char32_t>(e - '0');
                for (int k = 0; k < 2 && i + 1 < raw.size() && raw[i + 1] >= '0' && raw[i + 1] <= '7'; ++k)
                    code = code * 8 + static_cast<char32_t>(raw[++i] - '0');
                appendUtf8(value, code);
            } else if (e == '\\' || e == '"' || e == '\'' || e == '?') {
                value += e;
            }
            // Any other escaped character stands for nothing, as in QSettings.
        }
        keptEnd = value.size();
    }
    if (quoted) {
        error = "a quote is left open";
        return false;
    }
    value.resize(keptEnd);
    return true;
}

// QSettings' marks of a value that is not plain text: "@Invalid()" stands for
// no value (the empty text), "@ByteArray(x)" for x, and "@@" begins a value
// that begins with "@". Any other value, other marks included, is its text.
std::string unmarked(std::string value)
{
    const std::string bytes = "@ByteArray(";
    if (value == "@Invalid()")
        return std::string();
    if (value.compare(0, 2, "@@") == 0)
        return value.substr(1);
    if (value.compare(0, bytes.size(), bytes) == 0 && value.back() == ')')
        return value.substr(bytes.size(), value.size() - bytes.size() - 1);
    return value;
}

IniValues malformed(int line, const std::string& why)
{
    IniValues result;
    result.error = "line " + std::to_string(line) + ": " + why;
    return result;
}

}  // namespace

IniValues parseIniText(const std::string& text)
{
    IniValues result;
    std::string section;
    for (const Line& line : linesOf(text)) {
        const std::string content = trimmed(line.text);
        if (content.empty() || content[0] == ';' || content[0] == '#')
            continue;
        if (content[0] == '[') {
            const std::size_t close = content.find(']');
            if (close == std::string::npos)
                return malformed(line.number, "the section header has no \"]\"");
            const std::string name = decodedName(trimmed(content.substr(1, close - 1)));
            section = name == "General" ? std::string() : name;
            continue;
        }
        const std::size_t equals = content.find('=');
        if (equals == std::string::npos)
            return malformed(line.number, "it is neither \"[section]\", \"key=value\" nor a comment");
        const std::string key = decodedName(trimmed(content.substr(0, equals)));
        if (key.empty())
            return malformed(line.number, "the key is empty");
        std::string value, error;
        if (!decodedValue(content.substr(equals + 1), value, error))
            return malformed(line.number, error);
        result.values[section.empty() ? key : section + "/" + key] = unmarked(std::move(value));
    }
    result.parsed = true;
    return result;
}

}  // namespace suite_configuration
