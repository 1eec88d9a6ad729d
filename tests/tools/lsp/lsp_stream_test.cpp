// The language server's framing, positions and changes, in process: tables
// of inputs (hostile ones among them) and what each must give.
#include "lsp/Buffers.h"
#include "lsp/MessageStream.h"
#include "lsp/Positions.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace oskaval::tool::lsp;

namespace {

// A source that hands out `bytes`, at most `piece` at a time, then the end
// (or a failure).
ByteSource sourceOf(std::string bytes, std::size_t piece, bool fails = false)
{
    // The call operator of the closure is const, so the offset lives behind a pointer. Copies of
    // the source share it and go on reading where the last one stopped.
    auto offset = std::make_shared<std::size_t>(0);
    return [bytes = std::move(bytes), piece, fails, offset](char* buffer, std::size_t size) -> std::ptrdiff_t {
        const std::size_t count = std::min({size, piece, bytes.size() - *offset});
        // The bytes are handed out first and the failure comes after them, again on each further
        // call.
        if (count == 0)
            return fails ? -1 : 0;
        std::copy_n(bytes.data() + *offset, count, buffer);
        *offset += count;
        return static_cast<std::ptrdiff_t>(count);
    };
}

using Outcome = MessageReader::Outcome;

TEST(LspStreamTest, ReaderCutsBodiesAndEndsCleanlyOnWhatItCannotRead)
{
    const struct {
        const char* name;
        std::string input;
        std::vector<std::string> bodies;
        // Input that stops between two messages gives End; input that stops inside a header or a
        // body gives Truncated. 200000000 is accepted as a length and ends Truncated, while
        // 268435457, which is 2^28 + 1, is refused for its size.
        Outcome end;
        bool fails;
    } table[] = {
        {"two messages", "Content-Length: 2\r\n\r\n{}Content-Length: 3\r\n\r\n[1]", {"{}", "[1]"}, Outcome::End, false},
        {"another header beside the length",
         "Content-Type: application/vscode-jsonrpc; charset=utf-8\r\ncontent-length:   4\r\n\r\nnull",
         {"null"},
         Outcome::End,
         false},
        {"line feeds alone", "Content-Length: 1\n\n1", {"1"}, Outcome::End, false},
        {"an empty body", "Content-Length: 0\r\n\r\n", {""}, Outcome::End, false},
        {"nothing at all", "", {}, Outcome::End, false},
        {"more declared than arrives", "Content-Length: 200000000\r\n\r\n{\"a\":", {}, Outcome::Truncated, false},
        {"the input ends inside the header", "Content-Length: 5\r\n", {}, Outcome::Truncated, false},
        {"above the bound", "Content-Length: 268435457\r\n\r\n{}", {}, Outcome::TooLarge, false},
        {"a length past any integer",
         "Content-Length: 99999999999999999999999\r\n\r\n{}",
         {},
         Outcome::BadHeader,
         false},
        {"a negative length", "Content-Length: -1\r\n\r\n{}", {}, Outcome::BadHeader, false},
        {"no length", "Content-Type: x\r\n\r\n{}", {}, Outcome::BadHeader, false},
        {"an endless header line", std::string(20000, 'x'), {}, Outcome::BadHeader, false},
        {"the source fails", "Content-Length: 9\r\n\r\n{", {}, Outcome::ReadFailed, true},
        {"a message, then one that stops part-way",
         "Content-Length: 1\r\n\r\n1Content-Length: 9\r\n\r\n12",
         {"1"},
         Outcome::Truncated,
         false},
    };
    for (const auto& row : table) {
        // Pieces of 1 split each line break and number between reads, and pieces of 7 cut across
        // headers and bodies. With 1 << 20 a read can bring the start of the next message along
        // with the current one, and the reader must keep it for the next call.
        for (const std::size_t piece : {std::size_t(1), std::size_t(7), std::size_t(1) << 20}) {
            SCOPED_TRACE(std::string(row.name) + ", pieces of " + std::to_string(piece));
            MessageReader reader(sourceOf(row.input, piece, row.fails));
            QByteArray body;
            std::vector<std::string> bodies;
            Outcome outcome;
            // The loop leaves in outcome the first result that is no message, which is compared
            // with the row's end.
            while ((outcome = reader.next(body)) == Outcome::Message)
                bodies.push_back(body.toStdString());
            EXPECT_EQ(bodies, row.bodies);
            EXPECT_EQ(static_cast<int>(outcome), static_cast<int>(row.end));
            // The end stays the end.
            EXPECT_EQ(static_cast<int>(reader.next(body)), static_cast<int>(row.end));
        }
    }
}

// A declared length is never trusted: room grows with what arrives.
TEST(LspStreamTest, ReaderDoesNotAllocateADeclaredLengthUpFront)
{
    // The length declared is within what the reader accepts, but only 3000 bytes of body follow,
    // so the message ends Truncated.
    MessageReader reader(sourceOf("Content-Length: 250000000\r\n\r\n" + std::string(3000, 'x'), 1 << 16));
    QByteArray body;
    EXPECT_EQ(static_cast<int>(reader.next(body)), static_cast<int>(Outcome::Truncated));
    EXPECT_EQ(reader.declaredLength(), 250000000);
    // 4 << 20 is 4 MiB, about a sixtieth of the declared length and ample for the 3000 bytes that
    // came.
    EXPECT_LE(body.capacity(), 4 << 20);
}

TEST(LspStreamTest, WriterFramesEachBodyAndStopsAfterAFailure)
{
    std::string written;
    int calls = 0;
    MessageWriter writer([&](const char* data, std::size_t size) {
        ++calls;
        written.append(data, size);
        // The first call succeeds and the second fails. Header and body must therefore go out in
        // one call: were they written apart, the first write would already meet the failure.
        return calls < 2;
    });
    EXPECT_TRUE(writer.write("{}"));
    EXPECT_EQ(written, "Content-Length: 2\r\n\r\n{}");
    EXPECT_FALSE(writer.write("[1]"));
    // After the failed write this one must return false without calling the sink, which the count
    // of 2 below shows.
    EXPECT_FALSE(writer.write("[2]"));
    EXPECT_EQ(calls, 2);
}

TEST(LspStreamTest, PositionsAndOffsetsInBothUnits)
{
    // "a\xC3\xA9" is a, e acute (two bytes, one unit); F0 9F 98 80 one
    // character of four bytes and two UTF-16 units; FF no UTF-8 at all.
    const std::string text = "a\xC3\xA9z\r\n\xF0\x9F\x98\x80x\rline\n\xFFy";
    // The four lines start at bytes 0, 6, 12 and 17, and the text is 19 bytes long. "\r\n" at 4
    // and 5 is one break, the lone "\r" at 11 and the "\n" at 16 are the others.
    const LineIndex index(text);
    EXPECT_EQ(index.lineCount(), 4u);
    const struct {
        Position position;
        PositionEncoding encoding;
        // Positions that point nowhere are moved to a valid offset: a line past the last gives the
        // text's end, a negative line its start whatever the character.
        std::size_t offset;
    } table[] = {
        {{0, 0}, PositionEncoding::Utf16, 0},
        {{0, 2}, PositionEncoding::Utf16, 3},
        {{0, 2}, PositionEncoding::Utf8, 1},  // inside e acute: its first byte
        {{0, 3}, PositionEncoding::Utf8, 3},
        {{0, 99}, PositionEncoding::Utf16, 4},  // past the line's end: before "\r\n"
        {{1, 1}, PositionEncoding::Utf16, 6},   // between the two units of a pair
        {{1, 2}, PositionEncoding::Utf16, 10},
        {{1, 4}, PositionEncoding::Utf8, 10},
        {{2, 0}, PositionEncoding::Utf16, 12},  // after a lone "\r"
        {{3, 1}, PositionEncoding::Utf16, 18},  // a byte outside UTF-8 counts as one unit
        {{9, 0}, PositionEncoding::Utf16, text.size()},
        {{-3, 4}, PositionEncoding::Utf16, 0},
    };
    for (const auto& row : table) {
        SCOPED_TRACE("line " + std::to_string(row.position.line) + ", character " +
                     std::to_string(row.position.character));
        EXPECT_EQ(index.offsetOf(row.position, row.encoding), row.offset);
    }
    // Every character's first byte goes there and back, but the "\n" of a
    // "\r\n", which is inside a line break, where no position points.
    for (const PositionEncoding encoding : {PositionEncoding::Utf16, PositionEncoding::Utf8})
        for (std::size_t offset = 0; offset < text.size();) {
            const Position position = index.positionOf(offset, encoding);
            if (offset != 5) {
                EXPECT_EQ(index.offsetOf(position, encoding), offset) << offset;
            }
            std::size_t units = 0;
            // The step is the character's length in bytes, so the offsets visited are first bytes
            // only: 0, 1, 3, 4, 5, 6, 10 and so on. The units are not needed here.
            offset += characterAt(text, offset, encoding, units);
        }
}

// Beyond the lines the index marks: every line of a long text, its breaks
// of all three kinds.
TEST(LspStreamTest, PositionsOfManyLines)
{
    std::string text;
    std::vector<std::size_t> starts;
    const char* const breaks[] = {"\n", "\r\n", "\r"};
    for (std::size_t line = 0; line < 200; ++line) {
        starts.push_back(text.size());
        text += std::string(line % 5, 'a') + "b" + breaks[line % 3];
    }
    // The text ends in a break, so one more, empty line follows it: 201 in all.
    starts.push_back(text.size());
    const LineIndex index(text);
    EXPECT_EQ(index.lineCount(), 201u);
    for (std::size_t line = 0; line < starts.size(); ++line) {
        SCOPED_TRACE(line);
        const auto at = static_cast<std::int64_t>(line);
        EXPECT_EQ(index.offsetOf(Position{at, 0}, PositionEncoding::Utf16), starts[line]);
        const Position start = index.positionOf(starts[line], PositionEncoding::Utf8);
        EXPECT_EQ(start.line, at);
        EXPECT_EQ(start.character, 0);
        // The empty last line has no "b" to look for and is left out.
        if (line + 1 < starts.size()) {
            const Position last = index.positionOf(starts[line] + line % 5, PositionEncoding::Utf16);
            EXPECT_EQ(last.line, at);
            EXPECT_EQ(last.character, static_cast<std::int64_t>(line % 5));
            EXPECT_EQ(index.lineEndAt(starts[line]), starts[line] + line % 5 + 1);
        }
    }
}

TEST(LspStreamTest, ChangesReplaceTheirRange)
{
    const auto change = [](const char* json) { return QJsonDocument::fromJson(json).object(); };
    const struct {
        const char* name;
        const char* change;
        // The text before each change is "ab\ncd\n", with "c" at offset 3. Across the break,
        // offsets 1 to 4 go and "ad\n" is left. An end before its start makes the change an
        // insertion at the start, and a range beyond the text appends.
        std::string after;
        bool applies;
    } table[] = {
        {"the whole text", R"({"text":"new"})", "new", true},
        {"an insertion", R"({"range":{"start":{"line":1,"character":1},"end":{"line":1,"character":1}},"text":"X"})",
         "ab\ncXd\n", true},
        {"across a line break",
         R"({"range":{"start":{"line":0,"character":1},"end":{"line":1,"character":1}},"text":""})", "ad\n", true},
        {"an end before its start",
         R"({"range":{"start":{"line":1,"character":1},"end":{"line":0,"character":0}},"text":"Y"})", "ab\ncYd\n",
         true},
        {"beyond the text",
         R"({"range":{"start":{"line":70,"character":0},"end":{"line":90,"character":0}},"text":"!"})", "ab\ncd\n!",
         true},
        {"no text", R"({"range":{"start":{"line":0,"character":0},"end":{"line":0,"character":0}}})", "ab\ncd\n",
         false},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        // Each row starts from a fresh text, since applyChange edits it in place. A change that
        // does not apply must leave it untouched.
        std::string text = "ab\ncd\n";
        EXPECT_EQ(applyChange(text, change(row.change), PositionEncoding::Utf16), row.applies);
        EXPECT_EQ(text, row.after);
    }
}

TEST(LspStreamTest, OnlyFileUrisNameFiles)
{
    // The path comes back decoded, "%20" as a space.
    EXPECT_EQ(fileOfUri(QStringLiteral("file:///srv/var/updateinfo/a%20b.xml")),
              std::optional<QString>(QStringLiteral("/srv/var/updateinfo/a b.xml")));
    for (const char* uri : {"untitled:Untitled-1", "https://example.org/a.xml", "::not a uri", ""})
        EXPECT_FALSE(fileOfUri(QString::fromLatin1(uri))) << uri;
}

}  // namespace
