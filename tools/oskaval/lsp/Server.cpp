// The language server's session: the lifecycle, the buffers and the
// requests, one message at a time.
#include "Server.h"

#include "Answers.h"
#include "Buffers.h"
#include "BufferJudging.h"
#include "catalogue/DocumentText.h"
#include "catalogue/Faults.h"
#include "catalogue/UpdateFolder.h"
#include "JsonParts.h"
#include "JudgingQueue.h"
#include "StandardStreams.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

namespace oskaval::tool::lsp {

namespace {

// JSON-RPC's and the protocol's error codes.
constexpr int kParseError = -32700;
constexpr int kInvalidRequest = -32600;
constexpr int kMethodNotFound = -32601;
constexpr int kInvalidParams = -32602;
constexpr int kServerNotInitialized = -32002;

QString text(const char* latin1) { return QString::fromLatin1(latin1); }

// Returns true when `bytes` are UTF-8 throughout.
bool isUtf8(const QByteArray& bytes)
{
    const std::string text = bytes.toStdString();
    return firstNonUtf8Byte(text) == std::string::npos;
}

// The glob of the documents' files, for a client that watches them: at any
// depth below any update folder, the names the walk takes (its pattern,
// each letter in either case, as the walk matches names).
QString documentsGlob()
{
    QString glob = QStringLiteral("**/") + QString::fromLatin1(kUpdateFolderName) + QStringLiteral("**/");
    for (const char c : std::string(kDocumentPattern)) {
        const QChar character = QLatin1Char(c);
        if (character.isLetter())
            glob += QLatin1Char('[') + character.toLower() + character.toUpper() + QLatin1Char(']');
        else
            glob += character;
    }
    return glob;
}

// The finding that the client sent bytes of the buffer that are not UTF-8.
Finding notUtf8Finding(const std::string& text)
{
    Finding finding;
    finding.code = FaultCode::NotUtf8;
    finding.error = true;
    finding.from = std::min(text.find("\xEF\xBF\xBD"), text.size());
    finding.to = std::min(finding.from + 3, text.size());
    finding.message = "the editor sent text that is not UTF-8 (shown here as U+FFFD); the catalogue reads UTF-8 "
                      "only: save the file as UTF-8";
    return finding;
}

class Session {
public:
    explicit Session(MessageWriter& writer)
        : m_writer(writer),
          m_queue([this](const BufferText& buffer, BufferVerdict verdict) { publish(buffer, std::move(verdict)); },
                  [this](const BufferText& buffer, const std::atomic<bool>& cancel) {
                      return judge(buffer, &cancel, &m_memo);
                  })
    {}

    // Handles one message's body. Returns false once the session is over.
    bool handle(const QByteArray& body);

    bool shutDown() const { return m_shutDown; }

private:
    static BufferVerdict judge(const BufferText& buffer, const std::atomic<bool>* cancel, CatalogueMemo* memo);

    void send(const QJsonObject& message) { m_writer.write(QJsonDocument(message).toJson(QJsonDocument::Compact)); }
    void answer(const QJsonValue& id, const QJsonValue& result);
    void fail(const QJsonValue& id, int code, const QString& message);
    void request(const QJsonValue& id, const QString& method, const QJsonObject& params);
    void notification(const QString& method, const QJsonObject& params, bool sentNotUtf8);

    QJsonObject initialize(const QJsonObject& params);
    std::optional<QJsonValue> codeAction(const QJsonObject& params);
    std::optional<QJsonValue> hover(const QJsonObject& params);
    // The verdict on the current text of `uri`: the one published for it,
    // or judged now when none is yet. Nothing when `uri` is not open.
    std::optional<std::pair<BufferText, BufferVerdict>> currentVerdict(const QString& uri);

    void publish(const BufferText& buffer, BufferVerdict verdict);
    void clear(const QString& uri);

    MessageWriter& m_writer;
    bool m_initialized = false;
    bool m_shutDown = false;
    bool m_over = false;
    bool m_watchesFiles = false;  // the client watches files for the server
    PositionEncoding m_encoding = PositionEncoding::Utf16;
    EditSupport m_edits;
    Buffers m_buffers;

    // The verdicts published, by URI; the worker writes them.
    std::mutex m_publishedLock;
    std::map<QString, std::pair<BufferText, BufferVerdict>> m_published;

    // The worker's alone.
    CatalogueMemo m_memo;

    // Last, so that the worker stops before anything it uses goes.
    JudgingQueue m_queue;
};

BufferVerdict Session::judge(const BufferText& buffer, const std::atomic<bool>* cancel, CatalogueMemo* memo)
{
    BufferVerdict verdict = judgeBuffer(*buffer.text, buffer.path, cancel, memo);
    if (buffer.sentNotUtf8) {
        verdict.taken = false;
        verdict.findings.insert(verdict.findings.begin(), notUtf8Finding(*buffer.text));
    }
    return verdict;
}

void Session::answer(const QJsonValue& id, const QJsonValue& result)
{
    send(QJsonObject{{text("jsonrpc"), text("2.0")}, {text("id"), id}, {text("result"), result}});
}

void Session::fail(const QJsonValue& id, int code, const QString& message)
{
    send(QJsonObject{{text("jsonrpc"), text("2.0")},
                     {text("id"), id},
                     {text("error"), QJsonObject{{text("code"), code}, {text("message"), message}}}});
}

bool Session::handle(const QByteArray& body)
{
    QJsonParseError error{};
    QJsonDocument document = QJsonDocument::fromJson(body, &error);
    bool sentNotUtf8 = false;
    if (error.error != QJsonParseError::NoError && !isUtf8(body)) {
        // A text in bytes that are not UTF-8: read with U+FFFD in their
        // place, and said so in the buffer's diagnostics.
        document = QJsonDocument::fromJson(QString::fromUtf8(body).toUtf8(), &error);
        sentNotUtf8 = error.error == QJsonParseError::NoError;
    }
    if (error.error != QJsonParseError::NoError) {
        fail(QJsonValue::Null, kParseError, text("the message is not JSON: ") + error.errorString());
        return !m_over;
    }
    const QJsonObject message = document.object();
    const QJsonValue method = message.value(text("method"));
    const QJsonValue id = message.value(text("id"));
    const bool hasId = message.contains(text("id"));
    const QJsonValue params = message.value(text("params"));
    if (!document.isObject() || !method.isString() ||
        (hasId && !id.isString() && !(id.isDouble() && std::isfinite(id.toDouble()))) ||
        (!params.isUndefined() && !params.isObject() && !params.isArray())) {
        // A response from the client (to nothing the server asked) is left
        // alone; anything else is no message of the protocol.
        if (!(document.isObject() && !message.contains(text("method")) &&
              (message.contains(text("result")) || message.contains(text("error")))))
            fail(hasId && (id.isString() || id.isDouble()) ? id : QJsonValue(QJsonValue::Null), kInvalidRequest,
                 text("not a request or notification of JSON-RPC 2.0"));
        return !m_over;
    }
    if (hasId)
        request(id, method.toString(), params.toObject());
    else
        notification(method.toString(), params.toObject(), sentNotUtf8);
    return !m_over;
}

void Session::request(const QJsonValue& id, const QString& method, const QJsonObject& params)
{
    if (method == QLatin1String("initialize")) {
        if (m_initialized)
            return fail(id, kInvalidRequest, text("initialize came twice"));
        m_initialized = true;
        return answer(id, initialize(params));
    }
    if (!m_initialized)
        return fail(id, kServerNotInitialized, text("the server is not initialized"));
    if (m_shutDown)
        return fail(id, kInvalidRequest, text("the server is shut down"));
    if (method == QLatin1String("shutdown")) {
        m_shutDown = true;
        return answer(id, QJsonValue::Null);
    }
    std::optional<QJsonValue> result;
    if (method == QLatin1String("textDocument/codeAction"))
        result = codeAction(params);
    else if (method == QLatin1String("textDocument/hover"))
        result = hover(params);
    else
        return fail(id, kMethodNotFound, text("unknown method: ") + method);
    if (!result)
        return fail(id, kInvalidParams, text("the parameters are not those of ") + method);
    answer(id, *result);
}

QJsonObject Session::initialize(const QJsonObject& params)
{
    if (arrayHolds(member(params, "capabilities.general.positionEncodings"), "utf-8"))
        m_encoding = PositionEncoding::Utf8;
    m_edits.documentChanges = member(params, "capabilities.workspace.workspaceEdit.documentChanges").toBool();
    m_edits.renames = arrayHolds(member(params, "capabilities.workspace.workspaceEdit.resourceOperations"), "rename");
    m_watchesFiles = member(params, "capabilities.workspace.didChangeWatchedFiles.dynamicRegistration").toBool();
    const QJsonObject capabilities{
        {text("positionEncoding"), m_encoding == PositionEncoding::Utf8 ? text("utf-8") : text("utf-16")},
        {text("textDocumentSync"), QJsonObject{{text("openClose"), true},
                                               {text("change"), 2},  // incremental
                                               {text("save"), QJsonObject{{text("includeText"), false}}}}},
        {text("codeActionProvider"),
         QJsonObject{{text("codeActionKinds"), QJsonArray{text("quickfix"), text(kFixAllKind)}}}},
        {text("hoverProvider"), true},
    };
    return QJsonObject{{text("capabilities"), capabilities},
                       {text("serverInfo"), QJsonObject{{text("name"), text("oskaval")}}}};
}

void Session::notification(const QString& method, const QJsonObject& params, bool sentNotUtf8)
{
    if (method == QLatin1String("exit")) {
        m_over = true;
        return;
    }
    if (!m_initialized || m_shutDown)
        return;  // dropped, as the protocol says
    if (method == QLatin1String("initialized")) {
        // The documents and project files on disk decide what the open
        // buffers are told: a client that watches files for the server is
        // asked to say when they change (its answer needs nothing done).
        if (m_watchesFiles)
            send(QJsonObject{
                {text("jsonrpc"), text("2.0")},
                {text("id"), text("oskaval-watch")},
                {text("method"), text("client/registerCapability")},
                {text("params"),
                 QJsonObject{
                     {text("registrations"),
                      QJsonArray{QJsonObject{
                          {text("id"), text("oskaval-documents")},
                          {text("method"), text("workspace/didChangeWatchedFiles")},
                          {text("registerOptions"),
                           QJsonObject{{text("watchers"),
                                        QJsonArray{QJsonObject{{text("globPattern"), documentsGlob()}},
                                                   QJsonObject{{text("globPattern"), text("**/.oskaval")}}}}}}}}}}}});
        return;
    }
    if (method == QLatin1String("workspace/didChangeWatchedFiles")) {
        // A document or a project file changed on disk: every open buffer
        // is judged again.
        for (const auto& [uri, open] : m_buffers.all())
            m_queue.submit(open);
        return;
    }
    const QString uri = member(params, "textDocument.uri").toString();
    if (uri.isEmpty())
        return;
    if (method == QLatin1String("textDocument/didOpen")) {
        const QJsonValue content = member(params, "textDocument.text");
        if (!content.isString())
            return;
        m_queue.submit(m_buffers.open(uri, integerOf(member(params, "textDocument.version")),
                                      content.toString().toStdString(), sentNotUtf8));
    } else if (method == QLatin1String("textDocument/didChange")) {
        if (const BufferText* buffer = m_buffers.change(uri, integerOf(member(params, "textDocument.version")),
                                                        params.value(text("contentChanges")).toArray(), m_encoding,
                                                        sentNotUtf8))
            m_queue.submit(*buffer);
    } else if (method == QLatin1String("textDocument/didSave")) {
        // A saved file changes the catalogue on disk, so every open buffer
        // is judged again (an identifier it binds may be bound there now),
        // the saved one first: its name, or the catalogue around it, may
        // have changed with the save.
        const QJsonValue content = params.value(text("text"));
        const BufferText* buffer = content.isString()
                                       ? m_buffers.replace(uri, content.toString().toStdString(), sentNotUtf8)
                                       : m_buffers.find(uri);
        if (buffer)
            m_queue.submit(*buffer);
        for (const auto& [other, open] : m_buffers.all())
            if (other != uri)
                m_queue.submit(open);
    } else if (method == QLatin1String("textDocument/didClose")) {
        if (m_buffers.find(uri)) {
            m_buffers.close(uri);
            clear(uri);
        }
    }
}

void Session::publish(const BufferText& buffer, BufferVerdict verdict)
{
    const QJsonArray diagnostics = diagnosticsOf(verdict, *buffer.text, m_encoding);
    {
        const std::lock_guard<std::mutex> hold(m_publishedLock);
        m_published[buffer.uri] = std::make_pair(buffer, std::move(verdict));
    }
    send(QJsonObject{{text("jsonrpc"), text("2.0")},
                     {text("method"), text("textDocument/publishDiagnostics")},
                     {text("params"), QJsonObject{{text("uri"), buffer.uri},
                                                  {text("version"), static_cast<double>(buffer.version)},
                                                  {text("diagnostics"), diagnostics}}}});
}

void Session::clear(const QString& uri)
{
    m_queue.withdraw(uri);
    {
        const std::lock_guard<std::mutex> hold(m_publishedLock);
        m_published.erase(uri);
    }
    send(QJsonObject{{text("jsonrpc"), text("2.0")},
                     {text("method"), text("textDocument/publishDiagnostics")},
                     {text("params"), QJsonObject{{text("uri"), uri}, {text("diagnostics"), QJsonArray()}}}});
}

std::optional<std::pair<BufferText, BufferVerdict>> Session::currentVerdict(const QString& uri)
{
    const BufferText* buffer = m_buffers.find(uri);
    if (!buffer)
        return std::nullopt;
    {
        const std::lock_guard<std::mutex> hold(m_publishedLock);
        const auto found = m_published.find(uri);
        if (found != m_published.end() && found->second.first.text == buffer->text)
            return found->second;
    }
    // On this thread, without the worker's memo of the catalogue.
    return std::make_pair(*buffer, judge(*buffer, nullptr, nullptr));
}

std::optional<QJsonValue> Session::codeAction(const QJsonObject& params)
{
    const QJsonValue uri = member(params, "textDocument.uri");
    const QJsonValue range = params.value(text("range"));
    if (!uri.isString() || !range.isObject())
        return std::nullopt;
    // Kinds are a hierarchy: "source" asks for "source.fixAll.oskaval" too.
    // Without "only", the quick fixes alone.
    const QJsonValue only = member(params, "context.only");
    const auto asked = [&](const QString& kind) {
        if (!only.isArray())
            return kind == QLatin1String("quickfix");
        for (const QJsonValue& one : only.toArray()) {
            const QString prefix = one.toString();
            if (prefix.isEmpty() || kind == prefix || kind.startsWith(prefix + QLatin1Char('.')))
                return true;
        }
        return false;
    };
    const bool quickFixes = asked(text("quickfix"));
    const bool fixAll = asked(text(kFixAllKind));
    if (!quickFixes && !fixAll)
        return QJsonValue(QJsonArray());
    const auto current = currentVerdict(uri.toString());
    if (!current)
        return QJsonValue(QJsonArray());
    const LineIndex index(*current->first.text);
    const auto offsetOf = [&](const char* name) {
        const QJsonObject position = member(params, name).toObject();
        return index.offsetOf(positionOf(position), m_encoding);
    };
    const std::size_t from = offsetOf("range.start");
    const std::size_t to = std::max(from, offsetOf("range.end"));
    QJsonArray actions;
    if (quickFixes)
        actions = quickFixesOf(current->second, current->first, from, to, m_encoding, m_edits);
    if (fixAll)
        if (const std::optional<QJsonObject> every = fixAllOf(current->second, current->first, m_encoding, m_edits))
            actions.append(*every);
    return QJsonValue(actions);
}

std::optional<QJsonValue> Session::hover(const QJsonObject& params)
{
    const QJsonValue uri = member(params, "textDocument.uri");
    const QJsonValue position = params.value(text("position"));
    if (!uri.isString() || !position.isObject())
        return std::nullopt;
    const auto current = currentVerdict(uri.toString());
    if (!current)
        return QJsonValue(QJsonValue::Null);
    const LineIndex index(*current->first.text);
    const std::size_t offset = index.offsetOf(positionOf(position), m_encoding);
    const std::optional<QJsonObject> shown = hoverOf(current->second, *current->first.text, offset, m_encoding);
    return shown ? QJsonValue(*shown) : QJsonValue(QJsonValue::Null);
}

void say(const char* why) { std::fprintf(stderr, "oskaval lsp: %s\n", why); }

}  // namespace

LanguageServer::LanguageServer(ByteSource input, ByteSink output, std::int64_t largestMessage)
    : m_input(std::move(input)), m_output(std::move(output)), m_largest(largestMessage)
{}

int LanguageServer::run()
{
    MessageReader reader(m_input, m_largest);
    MessageWriter writer(m_output);
    Session session(writer);
    QByteArray body;
    for (;;) {
        const MessageReader::Outcome outcome = reader.next(body);
        switch (outcome) {
        case MessageReader::Outcome::Message: break;
        case MessageReader::Outcome::End: return session.shutDown() ? 0 : 1;
        case MessageReader::Outcome::Truncated: say("the input ended inside a message"); return 1;
        case MessageReader::Outcome::BadHeader: say("a message's header has no valid Content-Length"); return 1;
        case MessageReader::Outcome::TooLarge:
            say("a message declares more than the largest message the server takes (256 MiB)");
            return 1;
        case MessageReader::Outcome::ReadFailed: say("reading the input failed"); return 1;
        }
        if (!session.handle(body))
            return session.shutDown() ? 0 : 1;
    }
}

int runLanguageServerOnStandardStreams() { return LanguageServer(standardInput(), standardOutput()).run(); }

}  // namespace oskaval::tool::lsp
