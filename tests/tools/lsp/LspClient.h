// LspClient.h - a client of 'oskaval lsp' for the tests: the installed tool
// started on pipes, messages framed and sent, and what it says read back.
//
// Answers and notifications are collected as they arrive; a test waits for
// the one it wants (an answer by its id, the diagnostics of a URI) with a
// time limit, so that the order in which the server's threads write them
// does not matter.
//
// Threads: one thread per client.
#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class LspClient {
public:
    // Starts the installed tool's language server, with `options` after
    // "lsp".
    explicit LspClient(const QStringList& options = QStringList());
    ~LspClient();

    // Sends `message` (the "jsonrpc" member is added).
    void send(QJsonObject message);
    // Sends `body` framed as it is, or `bytes` with no framing at all.
    void sendBody(const QByteArray& body);
    void sendRaw(const QByteArray& bytes);
    // Sends a request with the next id and returns the id.
    int request(const QString& method, const QJsonObject& params);
    void notify(const QString& method, const QJsonObject& params);

    // "initialize" with `capabilities`, then "initialized"; returns the
    // answer's result.
    QJsonObject initialize(const QJsonObject& capabilities = QJsonObject());

    // Returns the answer to request `id`, waiting up to a time limit.
    std::optional<QJsonObject> answer(const QJsonValue& id);
    // Returns the next request of the server to the client with `method`
    // not yet taken, waiting up to a time limit.
    std::optional<QJsonObject> serverRequest(const QString& method);
    // Returns the first answer not yet taken, waiting up to a time limit.
    std::optional<QJsonObject> nextAnswer();
    // Returns the next publishDiagnostics for `uri` not yet taken (the
    // params), waiting up to a time limit.
    std::optional<QJsonObject> diagnostics(const QString& uri);

    // Closes the server's input and returns its exit status (-1 when it
    // did not end in time or crashed).
    int finish();

    std::vector<QJsonObject> received() const { return m_messages; }
    QByteArray errorOutput();

private:
    bool readMore(int milliseconds);
    std::optional<QJsonObject> take(const std::function<bool(const QJsonObject&)>& wanted);

    QProcess m_process;
    QByteArray m_pending;
    std::vector<QJsonObject> m_messages;
    std::vector<bool> m_taken;
    int m_nextId = 1;
};

// The place `position` {line, character} as a pair, for comparisons.
std::pair<int, int> positionOf(const QJsonValue& position);
