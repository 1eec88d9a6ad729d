// The base protocol's framing: header lines up to an empty line, then a
// body of the declared length.
#include "MessageStream.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace oskaval::tool::lsp {

namespace {

// Bytes asked of the source at once, and the most a body's room grows by
// before the bytes to fill it have arrived.
constexpr std::size_t kPiece = 1 << 16;
constexpr std::size_t kBodyPiece = 1 << 20;

// A header part longer than this is no header a client sends.
constexpr std::size_t kLargestHeader = 1 << 13;

bool startsWithField(const QByteArray& line, const char* field)
{
    const std::size_t length = std::char_traits<char>::length(field);
    if (static_cast<std::size_t>(line.size()) <= length || line[static_cast<int>(length)] != ':')
        return false;
    for (std::size_t i = 0; i < length; ++i)
        if (std::tolower(static_cast<unsigned char>(line[static_cast<int>(i)])) != field[i])
            return false;
    return true;
}

// Returns the value of a Content-Length line's digits, -1 when they are
// none or too many to be a length.
std::int64_t lengthOf(const QByteArray& value)
{
    const QByteArray digits = value.trimmed();
    if (digits.isEmpty() || digits.size() > 18)
        return -1;
    std::int64_t length = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9')
            return -1;
        length = length * 10 + (c - '0');
    }
    return length;
}

}  // namespace

MessageReader::MessageReader(ByteSource source, std::int64_t largestMessage)
    : m_source(std::move(source)), m_largest(largestMessage)
{}

bool MessageReader::fill()
{
    if (m_ended || m_failed)
        return false;
    if (m_start > 0) {
        m_buffer.remove(0, static_cast<int>(m_start));
        m_start = 0;
    }
    const int had = m_buffer.size();
    m_buffer.resize(had + static_cast<int>(kPiece));
    const std::ptrdiff_t got = m_source(m_buffer.data() + had, kPiece);
    m_buffer.resize(had + static_cast<int>(std::max<std::ptrdiff_t>(got, 0)));
    if (got < 0)
        m_failed = true;
    else if (got == 0)
        m_ended = true;
    return got > 0;
}

MessageReader::Outcome MessageReader::readHeader(std::int64_t& length)
{
    length = -1;
    bool any = false;
    for (;;) {
        const int end = m_buffer.indexOf('\n', static_cast<int>(m_start));
        if (end < 0) {
            if (static_cast<std::size_t>(m_buffer.size()) - m_start > kLargestHeader)
                return Outcome::BadHeader;
            const bool pending = static_cast<std::size_t>(m_buffer.size()) > m_start;
            if (!fill()) {
                if (m_failed)
                    return Outcome::ReadFailed;
                return any || pending || static_cast<std::size_t>(m_buffer.size()) > m_start ? Outcome::Truncated
                                                                                             : Outcome::End;
            }
            continue;
        }
        QByteArray line = m_buffer.mid(static_cast<int>(m_start), end - static_cast<int>(m_start));
        m_start = static_cast<std::size_t>(end) + 1;
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.isEmpty()) {
            if (!any)
                continue;  // blank lines between messages
            return length < 0 ? Outcome::BadHeader : Outcome::Message;
        }
        any = true;
        if (startsWithField(line, "content-length")) {
            length = lengthOf(line.mid(static_cast<int>(sizeof "content-length")));
            if (length < 0)
                return Outcome::BadHeader;
            m_declared = length;
        }
    }
}

MessageReader::Outcome MessageReader::next(QByteArray& body)
{
    body.clear();
    if (m_over)
        return m_final;
    std::int64_t length = 0;
    Outcome outcome = readHeader(length);
    if (outcome == Outcome::Message && length > m_largest)
        outcome = Outcome::TooLarge;
    if (outcome != Outcome::Message) {
        m_over = true;
        m_final = outcome;
        return outcome;
    }
    const auto wanted = static_cast<std::size_t>(length);
    // What was read ahead first, then straight from the source into the
    // body, whose room grows only ahead of what arrives.
    const std::size_t ahead = std::min(wanted, static_cast<std::size_t>(m_buffer.size()) - m_start);
    body.reserve(static_cast<int>(std::min(wanted, std::max(ahead, kBodyPiece))));
    body.append(m_buffer.constData() + m_start, static_cast<int>(ahead));
    m_start += ahead;
    while (static_cast<std::size_t>(body.size()) < wanted) {
        if (m_ended || m_failed) {
            m_over = true;
            m_final = m_failed ? Outcome::ReadFailed : Outcome::Truncated;
            body.clear();
            return m_final;
        }
        const auto had = static_cast<std::size_t>(body.size());
        const std::size_t piece = std::min(wanted - had, kBodyPiece);
        if (static_cast<std::size_t>(body.capacity()) < had + piece)
            body.reserve(static_cast<int>(std::min(wanted, std::max(had * 2, had + piece))));
        body.resize(static_cast<int>(had + piece));
        const std::ptrdiff_t got = m_source(body.data() + had, piece);
        body.resize(static_cast<int>(had + static_cast<std::size_t>(std::max<std::ptrdiff_t>(got, 0))));
        if (got < 0)
            m_failed = true;
        else if (got == 0)
            m_ended = true;
    }
    return Outcome::Message;
}

bool MessageWriter::write(const QByteArray& body)
{
    const QByteArray message = "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
    const std::lock_guard<std::mutex> hold(m_lock);
    if (m_failed)
        return false;
    m_failed = !m_sink(message.constData(), static_cast<std::size_t>(message.size()));
    return !m_failed;
}

}  // namespace oskaval::tool::lsp
