// The tests' client of the language server.
#include "LspClient.h"

#include "ToolRun.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

namespace {

// Long enough for a loaded machine and the sanitizers.
constexpr int kPatience = 20000;

}  // namespace

// The environment is set before start() because a QProcess hands it over at launch. A tool that
// does not start fails the test here, but the constructor still completes.
LspClient::LspClient(const QStringList& options)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The child inherits everything but this variable, so library folders set for the test run do
    // not steer which libraries the tool loads.
    environment.remove(QStringLiteral("LD_LIBRARY_PATH"));
    m_process.setProcessEnvironment(environment);
    m_process.start(QString::fromStdString(toolPath()), QStringList{QStringLiteral("lsp")} + options);
    EXPECT_TRUE(m_process.waitForStarted(kPatience)) << "the tool did not start";
}

LspClient::~LspClient()
{
    // A test that returned early, on a failed ASSERT for instance, leaves the server running; it
    // is ended here, before the QProcess is destroyed.
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(kPatience);
    }
}

void LspClient::sendRaw(const QByteArray& bytes)
{
    m_process.write(bytes);
    m_process.waitForBytesWritten(kPatience);
}

void LspClient::sendBody(const QByteArray& body)
{
    // The length counts bytes, not characters: a body holding one "é" in UTF-8 counts two for it.
    sendRaw("Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body);
}

void LspClient::send(QJsonObject message)
{
    // insert() replaces a "jsonrpc" the caller may have set; the message is a copy, so the
    // caller's object stays as it was.
    message.insert(QStringLiteral("jsonrpc"), QStringLiteral("2.0"));
    sendBody(QJsonDocument(message).toJson(QJsonDocument::Compact));
}

int LspClient::request(const QString& method, const QJsonObject& params)
{
    const int id = m_nextId++;
    send(QJsonObject{
        {QStringLiteral("id"), id}, {QStringLiteral("method"), method}, {QStringLiteral("params"), params}});
    return id;
}

void LspClient::notify(const QString& method, const QJsonObject& params)
{
    send(QJsonObject{{QStringLiteral("method"), method}, {QStringLiteral("params"), params}});
}

QJsonObject LspClient::initialize(const QJsonObject& capabilities)
{
    const int id = request(QStringLiteral("initialize"), QJsonObject{{QStringLiteral("capabilities"), capabilities}});
    // The protocol wants "initialized" only after the answer to "initialize", hence the wait. With
    // no answer, or an error instead of a result, the caller gets an empty object.
    const std::optional<QJsonObject> answered = answer(id);
    notify(QStringLiteral("initialized"), QJsonObject());
    return answered ? answered->value(QStringLiteral("result")).toObject() : QJsonObject();
}

bool LspClient::readMore(int milliseconds)
{
    // Once the process has ended the wait fails, yet bytes already buffered still count as
    // something read.
    const bool got = m_process.waitForReadyRead(milliseconds) || m_process.bytesAvailable() > 0;
    if (got)
        m_pending += m_process.readAllStandardOutput();
    // One read may hold several messages or part of one, so whole messages are cut off the front
    // and an incomplete rest stays in m_pending for the next call.
    for (;;) {
        const int headerEnd = m_pending.indexOf("\r\n\r\n");
        if (headerEnd < 0)
            break;
        const QByteArray header = m_pending.left(headerEnd);
        const int lengthAt = header.indexOf("Content-Length: ");
        EXPECT_GE(lengthAt, 0) << header.toStdString();
        if (lengthAt < 0)
            return false;
        // The number starts after the 16 characters of "Content-Length: " and ends at the next
        // header line, if there is one.
        const int length = header.mid(lengthAt + 16).split('\r').first().toInt();
        // For "Content-Length: 2", a blank line and "{}", headerEnd is 17, so the body starts at
        // 21 and 23 bytes are needed.
        if (m_pending.size() < headerEnd + 4 + length)
            break;
        QJsonParseError error{};
        const QJsonDocument message = QJsonDocument::fromJson(m_pending.mid(headerEnd + 4, length), &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError) << "the server wrote a body that is not JSON";
        EXPECT_TRUE(message.isObject());
        EXPECT_EQ(message.object().value(QStringLiteral("jsonrpc")).toString().toStdString(), "2.0");
        m_messages.push_back(message.object());
        // m_taken runs parallel to m_messages and must grow with it, as take() uses one index for
        // both.
        m_taken.push_back(false);
        m_pending.remove(0, headerEnd + 4 + length);
    }
    return got;
}

// Each call scans from the oldest message, so those an earlier call passed over can still be
// found; a match is marked and not handed out twice.
std::optional<QJsonObject> LspClient::take(const std::function<bool(const QJsonObject&)>& wanted)
{
    QElapsedTimer timer;
    timer.start();
    for (std::size_t seen = 0;;) {
        for (; seen < m_messages.size(); ++seen) {
            if (!m_taken[seen] && wanted(m_messages[seen])) {
                m_taken[seen] = true;
                return m_messages[seen];
            }
        }
        // Even when reading stops, messages that were added by that last read are looked at before
        // giving up.
        if (timer.elapsed() > kPatience || !readMore(kPatience - static_cast<int>(timer.elapsed())))
            if (seen == m_messages.size())
                return std::nullopt;
    }
}

std::optional<QJsonObject> LspClient::answer(const QJsonValue& id)
{
    return take([&](const QJsonObject& message) {
        // The server numbers its own requests, so an equal id alone is not enough: an answer has
        // no "method".
        return !message.contains(QStringLiteral("method")) && message.value(QStringLiteral("id")) == id;
    });
}

std::optional<QJsonObject> LspClient::serverRequest(const QString& method)
{
    return take([&](const QJsonObject& message) {
        // The id tells a request, which expects an answer, from a notification.
        return message.value(QStringLiteral("method")) == method && message.contains(QStringLiteral("id"));
    });
}

std::optional<QJsonObject> LspClient::nextAnswer()
{
    return take([](const QJsonObject& message) { return !message.contains(QStringLiteral("method")); });
}

std::optional<QJsonObject> LspClient::diagnostics(const QString& uri)
{
    // Publications for one URI come out in order of arrival, one per call, so a test must take the
    // earlier one to reach the later.
    const std::optional<QJsonObject> message = take([&](const QJsonObject& one) {
        return one.value(QStringLiteral("method")) == QStringLiteral("textDocument/publishDiagnostics") &&
               one.value(QStringLiteral("params")).toObject().value(QStringLiteral("uri")) == uri;
    });
    if (!message)
        return std::nullopt;
    return message->value(QStringLiteral("params")).toObject();
}

int LspClient::finish()
{
    // The server sees the end of its input once what was written has gone out.
    m_process.closeWriteChannel();
    if (!m_process.waitForFinished(kPatience))
        return -1;
    // Collects what the server wrote before it ended, so that received() includes it.
    readMore(0);
    return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
}

// Reading empties the buffer: a second call returns only what came since.
QByteArray LspClient::errorOutput() { return m_process.readAllStandardError(); }

std::pair<int, int> positionOf(const QJsonValue& position)
{
    // A missing member gives -1, which cannot be mistaken for the valid line or character 0.
    return {position.toObject().value(QStringLiteral("line")).toInt(-1),
            position.toObject().value(QStringLiteral("character")).toInt(-1)};
}
