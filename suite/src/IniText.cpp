// The suite's INI dialect, parsed from text in memory (see IniText.h).
//
// The text is cut into lines and each line read as QSettings reads it, so
// that a file means what it meant to the suite's other programs: a line runs
// on past a line end inside quotes or after a "\", a "\" takes the character
// after it with it (so an escaped "\\" at a line's end joins nothing), and an
// unquoted ";" ends the line.
#include "IniText.h"

#include <QString>

#include <cstddef>
#include <utility>

namespace suite_configuration {
namespace {

const char kByteOrderMark[] = "\xEF\xBB\xBF";

// What a line skips before its first character: QSettings' blanks.
bool isLineBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// What a section or key name is trimmed of: every ASCII white space.
bool isNameBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

bool startsWithMark(const std::string& text, std::size_t at) { return text.compare(at, 3, kByteOrderMark) == 0; }

bool equalsIgnoringCase(const std::string& text, const char* word)
{
    std::size_t i = 0;
    for (; word[i] != '\0'; ++i) {
        if (i == text.size())
            return false;
        char c = text[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != word[i])
            return false;
    }
    return i == text.size();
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

// One line as QSettings cuts it: where it starts, how long it is, where its
// first "=" outside quotes is, and the number of the physical line it starts on.
struct Line {
    std::size_t start = 0;
    std::size_t length = 0;
    std::size_t equals = std::string::npos;
    int number = 0;
};

class LineReader {
public:
    explicit LineReader(const std::string& text) : m_text(text), m_position(markSkipped(text)), m_counted(m_position) {}

    // Reads the next line that is not empty or a comment into `line`; returns
    // false at the end of the text.
    bool next(Line& line)
    {
        const std::string& t = m_text;
        const std::size_t size = t.size();
        bool quoted = false;
        std::size_t start = m_position;
        while (start < size && isLineBlank(t[start]))
            ++start;
        line.equals = std::string::npos;
        std::size_t i = start;
        while (i < size) {
            const char c = t[i++];
            if (c == '=') {
                if (!quoted && line.equals == std::string::npos)
                    line.equals = i - 1;
            } else if (c == '\n' || c == '\r') {
                if (i == start + 1)
                    ++start;
                else if (!quoted) {
                    --i;
                    break;
                }
            } else if (c == '\\') {
                // The next character is taken with it: an escaped "\", a quote,
                // or a line end, which joins the next line ("\r\n" or "\n\r"
                // as one).
                if (i < size) {
                    const char e = t[i++];
                    if (i < size && ((e == '\n' && t[i] == '\r') || (e == '\r' && t[i] == '\n')))
                        ++i;
                }
            } else if (c == '"') {
                quoted = !quoted;
            } else if (c == ';' || (c == '#' && i == start + 1)) {
                // A comment: from a ";" (or a "#" that begins the line) to the
                // line's end, which no "\" joins. An unquoted ";" after text
                // ends the line; the comment is skipped with the next.
                if (i == start + 1) {
                    while (i < size && t[i] != '\n' && t[i] != '\r')
                        ++i;
                    while (i < size && isLineBlank(t[i]))
                        ++i;
                    start = i;
                } else if (!quoted) {
                    --i;
                    break;
                }
            }
        }
        m_position = i;
        line.start = start;
        line.length = i - start;
        line.number = lineNumber(start);
        return line.length > 0;
    }

private:
    // Where the reading starts: after a byte-order mark that a section, a
    // ";" comment or a line end follows. Before anything else QSettings reads
    // the mark as the line's first character, which a key's decoding then
    // drops (so a second mark, or blanks after it, stay in the key, and a
    // "#" is the key's); the reader does the same.
    static std::size_t markSkipped(const std::string& text)
    {
        if (!startsWithMark(text, 0))
            return 0;
        std::size_t i = 3;
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
            ++i;
        return i == text.size() || std::string("[;\n\r").find(text[i]) != std::string::npos ? 3 : 0;
    }

    // The number of the physical line that `at` lies on (LF, CR LF and CR
    // each end one), counted on from the last line asked for.
    int lineNumber(std::size_t at)
    {
        for (; m_counted < at && m_counted < m_text.size(); ++m_counted) {
            const char c = m_text[m_counted];
            if (c == '\n' || (c == '\r' && (m_counted + 1 == m_text.size() || m_text[m_counted + 1] != '\n')))
                ++m_number;
        }
        return m_number;
    }

    const std::string& m_text;
    std::size_t m_position;
    std::size_t m_counted;
    int m_number = 1;
};

std::string trimmedName(const std::string& text, std::size_t from, std::size_t to)
{
    while (from < to && isNameBlank(text[from]))
        ++from;
    while (to > from && isNameBlank(text[to - 1]))
        --to;
    return text.substr(from, to - from);
}

// A section or key name as QSettings decodes it: UTF-8 (a byte-order mark at
// its start dropped, what is no UTF-8 replaced), "\" made "/", "%XX" and
// "%UXXXX" the character of that code.
std::string decodedName(const std::string& name)
{
    const QString text = QString::fromUtf8(name.data(), static_cast<int>(name.size()));
    QString out;
    const int size = static_cast<int>(text.size());
    for (int i = 0; i < size;) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\\')) {
            out += QLatin1Char('/');
            ++i;
            continue;
        }
        if (c != QLatin1Char('%') || i == size - 1) {
            out += c;
            ++i;
            continue;
        }
        const bool wide = text.at(i + 1) == QLatin1Char('U');
        const int first = i + (wide ? 2 : 1), digits = wide ? 4 : 2;
        bool ok = first + digits <= size;
        ushort code = 0;
        if (ok)
            code = text.mid(first, digits).toUShort(&ok, 16);
        if (!ok) {
            out += QLatin1Char('%');
            ++i;
            continue;
        }
        out += QChar(code);
        i = first + digits;
    }
    const QByteArray utf8 = out.toUtf8();
    return std::string(utf8.constData(), static_cast<std::size_t>(utf8.size()));
}

// A value as it is built: bytes as the text holds them, with the characters
// that escapes stand for gathered as UTF-16 and written out as UTF-8 when
// text follows (so two escapes that make a surrogate pair make one character).
class ValueBuilder {
public:
    void appendEscaped(char16_t unit) { m_pending.push_back(unit); }

    void appendText(const char* data, std::size_t size)
    {
        flush();
        if (m_firstText && size >= 3 && std::string(data, 3) == kByteOrderMark) {
            data += 3;
            size -= 3;
        }
        m_firstText = false;
        m_value.append(data, size);
    }

    // Blanks at the end of the text after this point may be dropped.
    void markKept() { m_markPending = true; }

    // Returns the value, its trailing blanks after the last mark dropped
    // unless `keepBlanks`.
    std::string take(bool keepBlanks)
    {
        flush();
        if (!keepBlanks)
            while (m_value.size() > m_keptEnd && (m_value.back() == ' ' || m_value.back() == '\t'))
                m_value.pop_back();
        return std::move(m_value);
    }

private:
    void flush()
    {
        if (!m_pending.empty()) {
            const QByteArray utf8 = QString::fromUtf16(m_pending.data(), static_cast<int>(m_pending.size())).toUtf8();
            m_value.append(utf8.constData(), static_cast<std::size_t>(utf8.size()));
            m_pending.clear();
        }
        if (m_markPending) {
            m_keptEnd = m_value.size();
            m_markPending = false;
        }
    }

    std::string m_value;
    std::u16string m_pending;
    std::size_t m_keptEnd = 0;
    bool m_markPending = true;
    bool m_firstText = true;
};

// The value between `from` and `to`: quotes taken out, escapes decoded,
// blanks skipped at its start and, unless a quote was met, dropped at its
// end. Returns false with `error` set for a quote left open or "\x" without
// a digit.
bool decodedValue(const std::string& t, std::size_t from, std::size_t to, std::string& value, std::string& error)
{
    ValueBuilder out;
    bool quoted = false, metQuote = false;  // metQuote: trailing blanks stay
    std::size_t i = from;
    const auto skipBlanks = [&] {
        while (i < to && (t[i] == ' ' || t[i] == '\t'))
            ++i;
        out.markKept();
    };
    skipBlanks();
    while (i < to) {
        const char c = t[i];
        if (c == '"') {
            ++i;
            metQuote = true;
            quoted = !quoted;
            if (!quoted)
                skipBlanks();
            continue;
        }
        if (c != '\\') {
            std::size_t j = i + 1;
            while (j < to && t[j] != '\\' && t[j] != '"')
                ++j;
            out.appendText(t.data() + i, j - i);
            i = j;
            continue;
        }
        if (++i >= to) {
            // A "\" that ends the value stands for nothing, and the blanks
            // before it stay, as in QSettings.
            metQuote = true;
            break;
        }
        const char e = t[i++];
        switch (e) {
        case 'a': out.appendEscaped(u'\a'); break;
        case 'b': out.appendEscaped(u'\b'); break;
        case 'f': out.appendEscaped(u'\f'); break;
        case 'n': out.appendEscaped(u'\n'); break;
        case 'r': out.appendEscaped(u'\r'); break;
        case 't': out.appendEscaped(u'\t'); break;
        case 'v': out.appendEscaped(u'\v'); break;
        case '"':
        case '?':
        case '\'':
        case '\\': out.appendEscaped(static_cast<char16_t>(e)); break;
        case 'x':
        case '0':
        case '1':
        case '2':
        case '3':
        case '4':
        case '5':
        case '6':
        case '7': {
            // Every digit that follows is taken; the character is the code's
            // last sixteen bits, as in QSettings.
            const bool hex = e == 'x';
            unsigned code = hex ? 0 : static_cast<unsigned>(e - '0');
            std::size_t digits = 0;
            while (i < to && (hex ? hexDigit(t[i]) >= 0 : (t[i] >= '0' && t[i] <= '7'))) {
                code = (code << (hex ? 4 : 3)) + static_cast<unsigned>(hex ? hexDigit(t[i]) : t[i] - '0');
                ++i;
                ++digits;
            }
            if (hex && digits == 0) {
                error = "\\x without hexadecimal digits";
                return false;
            }
            out.appendEscaped(static_cast<char16_t>(code & 0xFFFF));
            break;
        }
        case '\n':
        case '\r':
            // A line end after "\" joins the next line ("\r\n" and "\n\r" as one).
            if (i < to && (t[i] == '\n' || t[i] == '\r') && t[i] != e)
                ++i;
            break;
        default: break;  // any other escaped character stands for nothing
        }
        out.markKept();
    }
    if (quoted) {
        error = "a quote is left open";
        return false;
    }
    value = out.take(metQuote);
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
    if (value.compare(0, bytes.size(), bytes) == 0 && value.back() == ')')
        return value.substr(bytes.size(), value.size() - bytes.size() - 1);
    if (value.compare(0, 2, "@@") == 0)
        return value.substr(1);
    return value;
}

// A key QSettings keeps but no lookup finds: empty parts ("[]", "a\\\\b").
bool isReachable(const std::string& key)
{
    return !key.empty() && key.front() != '/' && key.back() != '/' && key.find("//") == std::string::npos;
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
    std::string section;  // with its "/", or empty
    LineReader reader(text);
    Line line;
    while (reader.next(line)) {
        const std::size_t end = line.start + line.length;
        if (text[line.start] == '[') {
            const std::size_t close = text.find(']', line.start);
            if (close == std::string::npos || close >= end)
                return malformed(line.number, "the section header has no \"]\"");
            std::string name = trimmedName(text, line.start + 1, close);
            if (equalsIgnoringCase(name, "general"))
                section.clear();
            else if (equalsIgnoringCase(name, "%general"))
                section = name.substr(1) + "/";
            else
                section = decodedName(name) + "/";
            continue;
        }
        if (line.equals == std::string::npos)
            return malformed(line.number, "it is neither \"[section]\", \"key=value\" nor a comment");
        const std::string key = decodedName(trimmedName(text, line.start, line.equals));
        if (key.empty())
            return malformed(line.number, "the key is empty");
        std::string value, error;
        if (!decodedValue(text, line.equals + 1, end, value, error))
            return malformed(line.number, error);
        const std::string name = section + key;
        if (isReachable(name))
            result.values[name] = unmarked(std::move(value));
    }
    result.parsed = true;
    return result;
}

}  // namespace suite_configuration
