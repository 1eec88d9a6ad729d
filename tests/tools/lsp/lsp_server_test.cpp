// The language server in process, fed thousands of messages made at random
// from the protocol's methods and ill-typed parts of their parameters: it
// never stops early, and every request gets exactly one answer.
#include "lsp/Server.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <vector>

using namespace oskaval::tool::lsp;

namespace {

// Messages made from a seeded generator, so that every run sends the same.
class RandomMessages {
public:
    // One seed gives mt19937 the same numbers everywhere, but how uniform_int_distribution maps
    // them is left to the standard library, so two platforms may send different messages.
    explicit RandomMessages(std::uint32_t seed) : m_random(seed) {}

    QJsonValue anyValue(int depth = 0)
    {
        // Cases 6 and above hold further values; from depth 3 on the choice is among the first
        // six, which hold none. Containers thus nest at most three deep and the recursion ends.
        switch (pick(depth > 2 ? 6 : 8)) {
        case 0: return QJsonValue::Null;
        case 1: return pick(2) == 0;
        // The cast comes before the subtraction because pick() is unsigned: a draw of 0 must give
        // -5, not wrap. The range is -5 to 14.
        case 2: return static_cast<double>(pick(20)) - 5;
        case 3: return pick(2) ? 1e300 : -0.5;
        case 4: return QString::fromLatin1(pick(2) ? "file:///tmp/x.xml" : "untitled:a");
        case 5: return QString::fromStdString(document());
        case 6: return QJsonArray{anyValue(depth + 1), anyValue(depth + 1)};
        default:
            // These are the keys of a position and of a text document, so a value in the wrong
            // place can still have the members a handler looks for, each of a random type.
            return QJsonObject{{QStringLiteral("line"), anyValue(depth + 1)},
                               {QStringLiteral("character"), anyValue(depth + 1)},
                               {QStringLiteral("uri"), anyValue(depth + 1)},
                               {QStringLiteral("text"), anyValue(depth + 1)}};
        }
    }

    // Three times in four this is the one fixed name, so that opens, changes, hovers and closes
    // meet on the same document.
    QJsonValue uri() { return pick(4) ? QJsonValue(QStringLiteral("untitled:a")) : anyValue(); }

    QJsonObject position()
    {
        // Where they are numbers, lines run from -2 to 5 and characters from -5 to 54: before the
        // text, inside it and past its end.
        return QJsonObject{
            {QStringLiteral("line"), pick(3) ? QJsonValue(static_cast<int>(pick(8)) - 2) : anyValue()},
            {QStringLiteral("character"), pick(3) ? QJsonValue(static_cast<int>(pick(60)) - 5) : anyValue()}};
    }

    QJsonObject params(const QString& method)
    {
        // The version counter is shared by all documents and moves only when it is drawn, so the
        // numbers sent rise through the run, with ill-typed ones between them.
        QJsonObject textDocument{
            {QStringLiteral("uri"), uri()},
            {QStringLiteral("version"), pick(4) ? QJsonValue(++m_version) : anyValue()},
            {QStringLiteral("text"), pick(4) ? QJsonValue(QString::fromStdString(document())) : anyValue()}};
        QJsonObject params{{QStringLiteral("textDocument"), pick(6) ? QJsonValue(textDocument) : anyValue()}};
        // The first change names a range; the second, when it is an object, has none and so stands
        // for the whole text. "workspace/didChangeWatchedFiles" does not end in this name and gets
        // no changes.
        if (method.endsWith(QLatin1String("didChange")))
            params.insert(
                QStringLiteral("contentChanges"),
                QJsonArray{
                    QJsonObject{{QStringLiteral("range"), QJsonObject{{QStringLiteral("start"), position()},
                                                                      {QStringLiteral("end"), position()}}},
                                {QStringLiteral("text"), pick(4) ? QJsonValue(QStringLiteral("{")) : anyValue()}},
                    pick(2) ? QJsonValue(QJsonObject{{QStringLiteral("text"), anyValue()}}) : anyValue()});
        if (method.endsWith(QLatin1String("hover")))
            params.insert(QStringLiteral("position"), pick(5) ? QJsonValue(position()) : anyValue());
        if (method.endsWith(QLatin1String("codeAction"))) {
            params.insert(QStringLiteral("range"),
                          QJsonObject{{QStringLiteral("start"), position()}, {QStringLiteral("end"), position()}});
            params.insert(QStringLiteral("context"),
                          pick(2) ? QJsonValue(QJsonObject{{QStringLiteral("only"), anyValue()}}) : anyValue());
        }
        return params;
    }

    // Uniform over 0 to count - 1. The count must be at least 1, since 0 - 1 would wrap to the
    // largest size. Used as a condition, pick(4) holds three times in four.
    std::size_t pick(std::size_t count) { return std::uniform_int_distribution<std::size_t>(0, count - 1)(m_random); }

private:
    std::string document()
    {
        static const char* const documents[] = {
            "<?xml version=\"1.0\"?>\n<serviceOffering>\n    <ApplicationId>3f2b8c1e-6d4a-4e9b-a7c2-1b5e9d0f4a38"
            "</ApplicationId>\n    <VersionNumber>7</VersionNumber>\n</serviceOffering>\n",
            "\xEF\xBB\xBF<?xml version='1.0' encoding='UTF-8'?><serviceOffering><ApplicationId>{x}</ApplicationId>", "",
            "\r\n\r\n\xF0\x9F\x98\x80<", "<serviceOffering/>"};
        // The bound is the number of entries in the table above and has to change with it.
        return documents[pick(5)];
    }

    std::mt19937 m_random;
    int m_version = 1;
};

QByteArray framed(const QJsonObject& message)
{
    // The length must count the encoded bytes, not characters: the four-byte character in one of
    // the documents adds 4.
    const QByteArray body = QJsonDocument(message).toJson(QJsonDocument::Compact);
    return "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

TEST(LspServerTest, RandomMessagesAreEachAnsweredOnce)
{
    const QString methods[] = {QStringLiteral("textDocument/didOpen"),
                               QStringLiteral("textDocument/didChange"),
                               QStringLiteral("textDocument/didSave"),
                               QStringLiteral("textDocument/didClose"),
                               QStringLiteral("textDocument/hover"),
                               QStringLiteral("textDocument/codeAction"),
                               QStringLiteral("workspace/didChangeWatchedFiles"),
                               QStringLiteral("$/cancelRequest"),
                               QStringLiteral("textDocument/definition"),
                               QStringLiteral("initialized")};
    RandomMessages random(4040);
    QByteArray input = framed(QJsonObject{{QStringLiteral("jsonrpc"), QStringLiteral("2.0")},
                                          {QStringLiteral("id"), 0},
                                          {QStringLiteral("method"), QStringLiteral("initialize")},
                                          {QStringLiteral("params"), QJsonObject()}});
    // This counts the requests sent, "initialize" being the first, and is also the next free id:
    // ids run from 0 to requests - 1 without a gap.
    int requests = 1;
    for (int i = 0; i < 3000; ++i) {
        const QString& method = methods[random.pick(10)];
        QJsonObject message{{QStringLiteral("jsonrpc"), QStringLiteral("2.0")},
                            {QStringLiteral("method"), method},
                            {QStringLiteral("params"), random.params(method)}};
        // Only these three methods get an id and so expect an answer. The others go out as
        // notifications, which must draw none.
        const bool request = method.endsWith(QLatin1String("hover")) || method.endsWith(QLatin1String("codeAction")) ||
                             method.endsWith(QLatin1String("definition"));
        if (request)
            message.insert(QStringLiteral("id"), requests++);
        input += framed(message);
    }
    // The protocol has "exit" end the server with status 0 only after a "shutdown" request; the
    // status is checked below.
    input += framed(QJsonObject{{QStringLiteral("jsonrpc"), QStringLiteral("2.0")},
                                {QStringLiteral("id"), requests++},
                                {QStringLiteral("method"), QStringLiteral("shutdown")}});
    input += framed(QJsonObject{{QStringLiteral("jsonrpc"), QStringLiteral("2.0")},
                                {QStringLiteral("method"), QStringLiteral("exit")}});

    std::size_t offset = 0;
    std::mutex lock;
    std::vector<QByteArray> written;
    // The server is a temporary, so it has been destroyed by the end of this statement, before the
    // messages are read without the lock.
    const int status = LanguageServer(
                           [&](char* buffer, std::size_t size) -> std::ptrdiff_t {
                               // Once the input is used up the count is 0, which tells the server
                               // that the input has ended.
                               const std::size_t count = std::min(size,
                                                                  static_cast<std::size_t>(input.size()) - offset);
                               std::memcpy(buffer, input.constData() + offset, count);
                               offset += count;
                               return static_cast<std::ptrdiff_t>(count);
                           },
                           [&](const char* data, std::size_t size) {
                               const std::lock_guard<std::mutex> hold(lock);
                               // Each call is stored as one message, so the parsing below relies
                               // on header and body arriving in a single call.
                               written.emplace_back(data, static_cast<int>(size));
                               return true;
                           })
                           .run();
    EXPECT_EQ(status, 0);
    std::map<int, int> answers;
    std::map<int, int> errors;  // by code; 0: a result
    int published = 0;
    for (const QByteArray& message : written) {
        // The body begins four bytes after the start of the blank line's "\r\n\r\n". Anything that
        // does not parse to an object with members fails the assertion below.
        const QJsonObject body = QJsonDocument::fromJson(message.mid(message.indexOf("\r\n\r\n") + 4)).object();
        ASSERT_FALSE(body.isEmpty());
        if (body.contains(QStringLiteral("method"))) {
            ++published;
            continue;
        }
        // An answer without an integer id is counted under -1, which no request uses.
        ++answers[body.value(QStringLiteral("id")).toInt(-1)];
        // An answer without an error yields an empty object here and then the default 0, so
        // results gather under code 0.
        ++errors[body.value(QStringLiteral("error")).toObject().value(QStringLiteral("code")).toInt(0)];
    }
    // A second answer to one id leaves the number of ids as it is; the loop at the end catches
    // that.
    EXPECT_EQ(static_cast<int>(answers.size()), requests);
    // The table reached the handlers: answers with results, refused
    // parameters, an unknown method, and diagnostics published.
    EXPECT_GT(errors[0], 100);
    // Each method is drawn about 300 times in 3000, so these low bounds do not hang on the exact
    // draws.
    EXPECT_GT(errors[-32602], 10);
    EXPECT_GT(errors[-32601], 10);
    // How many judgements end before a newer text supersedes them depends on
    // the machine; some do.
    EXPECT_GT(published, 0);
    for (const auto& [id, count] : answers)
        EXPECT_EQ(count, 1) << id;
}

}  // namespace
