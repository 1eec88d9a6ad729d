#include "UnifiedDiff.h"

#include <QCryptographicHash>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace oskaval::tool {
namespace {

constexpr std::size_t kContext = 3;

// A path as git writes it: in double quotes, with C escapes and octal
// bytes, when it holds a control character, a quote, a backslash or a byte
// outside ASCII; as it is otherwise.
std::string gitPath(const std::string& prefix, const std::string& path)
{
    const std::string whole = prefix + path;
    bool plain = true;
    for (const unsigned char c : whole)
        plain = plain && c >= 0x20 && c < 0x7F && c != '"' && c != '\\';
    if (plain)
        return whole;
    std::string quoted = "\"";
    for (const unsigned char c : whole) {
        switch (c) {
        case '"': quoted += "\\\""; break;
        case '\\': quoted += "\\\\"; break;
        case '\t': quoted += "\\t"; break;
        case '\n': quoted += "\\n"; break;
        case '\r': quoted += "\\r"; break;
        default:
            if (c < 0x20 || c >= 0x7F) {
                char octal[5];
                std::snprintf(octal, sizeof octal, "\\%03o", c);
                quoted += octal;
            } else {
                quoted += static_cast<char>(c);
            }
        }
    }
    return quoted + "\"";
}

// The lines of a file: where each begins; a last line without a line end
// counts too.
class Lines {
public:
    explicit Lines(const QByteArray& bytes) : m_bytes(bytes)
    {
        const std::size_t size = static_cast<std::size_t>(bytes.size());
        m_starts.push_back(0);
        for (const char *at = bytes.constData(), *end = at + size;
             (at = static_cast<const char*>(std::memchr(at, '\n', static_cast<std::size_t>(end - at))));) {
            ++at;
            m_starts.push_back(static_cast<std::size_t>(at - bytes.constData()));
        }
        // A file that ends with a line end has no line after it.
        if (m_starts.back() == size)
            m_starts.pop_back();
    }
    std::size_t count() const { return m_starts.size(); }
    std::size_t begin(std::size_t line) const
    {
        return line < m_starts.size() ? m_starts[line] : static_cast<std::size_t>(m_bytes.size());
    }
    std::size_t end(std::size_t line) const { return begin(line + 1); }
    // The line that holds the byte at `offset`; count() past the last line.
    std::size_t lineOf(std::size_t offset) const
    {
        if (m_starts.empty())
            return 0;
        return static_cast<std::size_t>(std::upper_bound(m_starts.begin(), m_starts.end(), offset) - m_starts.begin()) -
               1;
    }

private:
    const QByteArray& m_bytes;
    std::vector<std::size_t> m_starts;
};

// Lines [first, last) of the old file that a run of edits changes, and what
// stands there afterwards.
struct Change {
    std::size_t first = 0;  // the first line changed
    std::size_t last = 0;   // one past the last line changed
    std::string replacement;
};

void appendLines(std::string& out, char mark, const char* begin, const char* end, bool atFileEnd)
{
    while (begin < end) {
        const char* const lineEnd = static_cast<const char*>(
            std::memchr(begin, '\n', static_cast<std::size_t>(end - begin)));
        const char* const next = lineEnd ? lineEnd + 1 : end;
        out += mark;
        out.append(begin, static_cast<std::size_t>(next - begin));
        if (!lineEnd) {
            out += '\n';
            if (atFileEnd)
                out += "\\ No newline at end of file\n";
        }
        begin = next;
    }
}

std::string textHunks(const QByteArray& bytes, const std::vector<Edit>& edits)
{
    const Lines lines(bytes);
    const char* const data = bytes.constData();
    const std::size_t size = static_cast<std::size_t>(bytes.size());
    // Each edit's lines, widened until what replaces them ends a line (or
    // the file), then joined with the changes they meet.
    std::vector<Change> changes;
    for (std::size_t i = 0; i < edits.size();) {
        Change change;
        change.first = lines.lineOf(edits[i].offset);
        std::size_t endLine = change.first;  // one past the last line changed
        std::size_t j = i;
        for (;;) {
            while (j < edits.size() && (j == i || edits[j].offset < lines.begin(endLine))) {
                const Edit& edit = edits[j];
                const std::size_t lastByte = edit.length > 0 ? edit.offset + edit.length - 1 : edit.offset;
                endLine = std::max(endLine, std::min(lines.count(), lines.lineOf(lastByte) + 1));
                ++j;
            }
            std::string replaced;
            std::size_t at = lines.begin(change.first);
            for (std::size_t k = i; k < j; ++k) {
                replaced.append(data + at, edits[k].offset - at);
                replaced += edits[k].replacement;
                at = edits[k].offset + edits[k].length;
            }
            const std::size_t stop = std::max(at, lines.begin(endLine));
            replaced.append(data + at, stop - at);
            if (replaced.empty() || replaced.back() == '\n' || stop >= size) {
                change.replacement = std::move(replaced);
                break;
            }
            ++endLine;  // its line end went: the next line joins it
        }
        change.last = endLine;
        changes.push_back(std::move(change));
        i = j;
    }

    std::string out;
    long delta = 0;  // new line numbers less old ones, before the hunk
    for (std::size_t c = 0; c < changes.size();) {
        std::size_t d = c + 1;
        while (d < changes.size() && changes[d].first <= changes[d - 1].last + 2 * kContext)
            ++d;
        const std::size_t from = changes[c].first >= kContext ? changes[c].first - kContext : 0;
        const std::size_t to = std::min(lines.count(), changes[d - 1].last + kContext);
        std::string body;
        std::size_t newCount = 0;
        std::size_t at = from;
        const auto countLines = [](const std::string& text) {
            std::size_t n = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
            return n + (!text.empty() && text.back() != '\n' ? 1 : 0);
        };
        for (std::size_t k = c; k < d; ++k) {
            appendLines(body, ' ', data + lines.begin(at), data + lines.begin(changes[k].first), true);
            newCount += changes[k].first - at;
            appendLines(body, '-', data + lines.begin(changes[k].first), data + lines.begin(changes[k].last), true);
            appendLines(body, '+', changes[k].replacement.data(),
                        changes[k].replacement.data() + changes[k].replacement.size(),
                        changes[k].last >= lines.count());
            newCount += countLines(changes[k].replacement);
            at = changes[k].last;
        }
        appendLines(body, ' ', data + lines.begin(at), data + lines.begin(to), true);
        newCount += to - at;
        const std::size_t oldCount = to - from;
        const auto range = [](std::size_t start, std::size_t count) {
            return std::to_string(count == 0 ? start : start + 1) + "," + std::to_string(count);
        };
        out += "@@ -" + range(from, oldCount) + " +" +
               range(static_cast<std::size_t>(static_cast<long>(from) + delta), newCount) + " @@\n" + body;
        delta += static_cast<long>(newCount) - static_cast<long>(oldCount);
        c = d;
    }
    return out;
}

// The object name git gives a file holding `bytes`.
std::string blobName(const QByteArray& bytes)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    const QByteArray header = "blob " + QByteArray::number(static_cast<qlonglong>(bytes.size())) + '\0';
    hash.addData(header);
    hash.addData(bytes);
    return hash.result().toHex().toStdString();
}

// One literal of a git binary patch: the bytes deflated, 52 at most to a
// line in git's base 85.
std::string binaryLiteral(const QByteArray& bytes)
{
    static const char kDigits[] =
        "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz!#$%&()*+-;<=>?@^_`{|}~";
    // qCompress() puts the length before the zlib stream; git wants the stream.
    const QByteArray deflated = qCompress(bytes, 9).mid(4);
    std::string out = "literal " + std::to_string(bytes.size()) + "\n";
    for (int at = 0; at < static_cast<int>(deflated.size()); at += 52) {
        const int n = std::min(52, static_cast<int>(deflated.size()) - at);
        out += static_cast<char>(n <= 26 ? 'A' + n - 1 : 'a' + n - 27);
        for (int group = 0; group < n; group += 4) {
            unsigned long value = 0;
            for (int b = 0; b < 4; ++b)
                value = value << 8 | (group + b < n ? static_cast<unsigned char>(deflated[at + group + b]) : 0u);
            char digits[5];
            for (int d = 4; d >= 0; --d) {
                digits[d] = kDigits[value % 85];
                value /= 85;
            }
            out.append(digits, 5);
        }
        out += '\n';
    }
    return out + "\n";
}

}  // namespace

std::string unifiedDiff(const std::string& oldPath, const std::string& newPath, const QByteArray& bytes,
                        const std::vector<Edit>& edits)
{
    const QByteArray after = appliedEdits(bytes, edits);
    const bool renamed = oldPath != newPath;
    const bool changed = after != bytes;
    if (!renamed && !changed)
        return std::string();
    std::string out = "diff --git " + gitPath("a/", oldPath) + " " + gitPath("b/", newPath) + "\n";
    if (renamed)
        out += "rename from " + gitPath("", oldPath) + "\nrename to " + gitPath("", newPath) + "\n";
    if (!changed)
        return out;
    if (bytes.contains('\0') || after.contains('\0')) {
        out += "index " + blobName(bytes) + ".." + blobName(after) + "\nGIT binary patch\n" + binaryLiteral(after) +
               binaryLiteral(bytes);
        return out;
    }
    out += "--- " + gitPath("a/", oldPath) + "\n+++ " + gitPath("b/", newPath) + "\n";
    return out + textHunks(bytes, edits);
}

}  // namespace oskaval::tool
