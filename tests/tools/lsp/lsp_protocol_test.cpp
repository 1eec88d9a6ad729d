// oskaval lsp spoken to over pipes, as an editor speaks to it: a table of
// requests and what each must answer, hostile messages that each get their
// answer while the server goes on, and the diagnostics, quick fixes and
// hovers of buffers in and outside an update folder.
#include "LspClient.h"
#include "TempFolder.h"
#include "ToolRun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

namespace {

const char kId[] = "3f2b8c1e-6d4a-4e9b-a7c2-1b5e9d0f4a38";
const char kOtherId[] = "5b0d7e2f-98c4-4a3e-b6d1-2f8a4c9e7b10";

std::string documentOf(const std::string& id, const std::string& declaration = "<?xml version=\"1.0\"?>")
{
    return declaration + "\n<serviceOffering>\n    <ApplicationId>" + id +
           "</ApplicationId>\n    <VersionNumber>7</VersionNumber>\n</serviceOffering>\n";
}

QString q(const char* text) { return QString::fromUtf8(text); }

// The value at `path` ("a.b.0.c": members and array indices) in `value`.
QJsonValue at(const QJsonValue& value, const std::string& path)
{
    QJsonValue here = value;
    std::size_t from = 0;
    while (from <= path.size()) {
        const std::size_t dot = std::min(path.find('.', from), path.size());
        const QString name = QString::fromStdString(path.substr(from, dot - from));
        bool isIndex = false;
        const int index = name.toInt(&isIndex);
        here = isIndex && here.isArray() ? here.toArray().at(index) : here.toObject().value(name);
        from = dot + 1;
    }
    return here;
}

std::string jsonText(const QJsonValue& value)
{
    if (value.isUndefined())
        return "undefined";
    const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return wrapped.mid(1, wrapped.size() - 2).toStdString();
}

QJsonObject textDocument(const QString& uri) { return QJsonObject{{q("uri"), uri}}; }

QJsonObject opened(const QString& uri, const std::string& text, int version = 1)
{
    return QJsonObject{{q("textDocument"), QJsonObject{{q("uri"), uri},
                                                       {q("languageId"), q("xml")},
                                                       {q("version"), version},
                                                       {q("text"), QString::fromStdString(text)}}}};
}

QJsonObject position(int line, int character) { return QJsonObject{{q("line"), line}, {q("character"), character}}; }

QJsonObject range(int fromLine, int fromCharacter, int toLine, int toCharacter)
{
    return QJsonObject{{q("start"), position(fromLine, fromCharacter)}, {q("end"), position(toLine, toCharacter)}};
}

// A request (or a raw body) and what its answer must hold at each path.
struct Exchange {
    const char* name;
    QByteArray body;  // a whole message; "$ID" stands for the request's id
    std::vector<std::pair<std::string, std::string>> expected;  // path, JSON text (or "undefined")
};

// Each exchange on a server that has opened one broken buffer; after it,
// the server must still answer a request.
TEST(LspProtocolTest, EachRequestGetsItsAnswerAndTheServerGoesOn)
{
    const std::string broken = documentOf(kId, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    const std::vector<Exchange> table = {
        {"unknown method", R"({"jsonrpc":"2.0","id":$ID,"method":"workspace/nothing","params":{}})",
         {{"error.code", "-32601"}, {"id", "$ID"}}},
        {"a body that is not JSON", "this is not JSON", {{"error.code", "-32700"}, {"id", "null"}}},
        {"JSON nested past any parser's depth", QByteArray(100000, '[') + QByteArray(100000, ']'),
         {{"error.code", "-32700"}, {"id", "null"}}},
        {"a NUL byte in the body", QByteArray("{\"jsonrpc\":\"2.0\",") + '\0' + QByteArray("\"id\":1}"), {{"error.code", "-32700"}}},
        {"an empty body", "", {{"error.code", "-32700"}, {"id", "null"}}},
        {"a JSON array (no batches)", "[1,2,3]", {{"error.code", "-32600"}, {"id", "null"}}},
        {"no method", R"({"jsonrpc":"2.0","id":$ID})", {{"error.code", "-32600"}}},
        {"a string id is answered as given",
         R"({"jsonrpc":"2.0","id":"r-$ID","method":"workspace/nothing"})", {{"id", "\"r-$ID\""}, {"error.code", "-32601"}}},
        {"hover without a position",
         R"({"jsonrpc":"2.0","id":$ID,"method":"textDocument/hover","params":{"textDocument":{"uri":"untitled:a"}}})",
         {{"error.code", "-32602"}}},
        {"hover outside the buffer",
         R"({"jsonrpc":"2.0","id":$ID,"method":"textDocument/hover","params":{"textDocument":{"uri":"untitled:a"},"position":{"line":900,"character":-5}}})",
         {{"result", "null"}}},
        {"hover of a buffer not open",
         R"({"jsonrpc":"2.0","id":$ID,"method":"textDocument/hover","params":{"textDocument":{"uri":"file:///nowhere/x.xml"},"position":{"line":0,"character":0}}})",
         {{"result", "null"}}},
        {"hover on the fault explains its code",
         R"({"jsonrpc":"2.0","id":$ID,"method":"textDocument/hover","params":{"textDocument":{"uri":"untitled:a"},"position":{"line":0,"character":22}}})",
         {{"result.contents.kind", "\"markdown\""}, {"result.range.start.character", "20"},
          {"result.range.end.character", "28"}}},
        {"hover beside the fault",
         R"({"jsonrpc":"2.0","id":$ID,"method":"textDocument/hover","params":{"textDocument":{"uri":"untitled:a"},"position":{"line":3,"character":2}}})",
         {{"result", "null"}}},
        {"code actions of a range beyond the buffer",
         R"({"jsonrpc":"2.0","id":$ID,"method":"textDocument/codeAction","params":{"textDocument":{"uri":"untitled:a"},"range":{"start":{"line":1e9,"character":0},"end":{"line":1e9,"character":1e9}},"context":{"diagnostics":[]}}})",
         {{"result", "[]"}}},
        {"code actions without a range",
         R"({"jsonrpc":"2.0","id":$ID,"method":"textDocument/codeAction","params":{"textDocument":{"uri":"untitled:a"}}})",
         {{"error.code", "-32602"}}},
        {"a second initialize", R"({"jsonrpc":"2.0","id":$ID,"method":"initialize","params":{"capabilities":{}}})",
         {{"error.code", "-32600"}}},
        {"a notification of no method is left alone",
         R"({"jsonrpc":"2.0","method":"$/nothing","params":{}})", {}},
        {"a change to a buffer not open is left alone",
         R"({"jsonrpc":"2.0","method":"textDocument/didChange","params":{"textDocument":{"uri":"untitled:zz","version":2},"contentChanges":[{"text":"x"}]}})",
         {}},
    };
    for (const Exchange& exchange : table) {
        SCOPED_TRACE(exchange.name);
        LspClient client;
        client.initialize();
        client.notify(q("textDocument/didOpen"), opened(q("untitled:a"), broken));
        ASSERT_TRUE(client.diagnostics(q("untitled:a")));
        const QByteArray id = "4242";
        QByteArray body = exchange.body;
        body.replace("$ID", id);
        client.sendBody(body);
        if (!exchange.expected.empty()) {
            // The answer is the first message that is not a notification.
            const std::optional<QJsonObject> answer = client.nextAnswer();
            ASSERT_TRUE(answer) << "no answer";
            for (const auto& [path, expected] : exchange.expected) {
                std::string wanted = expected;
                for (std::size_t found; (found = wanted.find("$ID")) != std::string::npos;)
                    wanted.replace(found, 3, "4242");
                EXPECT_EQ(jsonText(at(*answer, path)), wanted) << path;
            }
        }
        const int shutdown = client.request(q("shutdown"), QJsonObject());
        const std::optional<QJsonObject> answered = client.answer(shutdown);
        ASSERT_TRUE(answered) << "the server did not go on";
        EXPECT_EQ(jsonText(at(*answered, "result")), "null");
        client.notify(q("exit"), QJsonObject());
        EXPECT_EQ(client.finish(), 0);
    }
}

TEST(LspProtocolTest, InitializeNegotiatesThePositionEncoding)
{
    const struct {
        const char* name;
        QJsonObject capabilities;
        const char* encoding;
    } table[] = {
        {"nothing offered", QJsonObject(), "\"utf-16\""},
        {"UTF-8 offered", QJsonObject{{q("general"), QJsonObject{{q("positionEncodings"), QJsonArray{q("utf-8"), q("utf-16")}}}}}, "\"utf-8\""},
        {"UTF-32 only", QJsonObject{{q("general"), QJsonObject{{q("positionEncodings"), QJsonArray{q("utf-32")}}}}}, "\"utf-16\""},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        LspClient client;
        const QJsonObject result = client.initialize(row.capabilities);
        EXPECT_EQ(jsonText(at(result, "capabilities.positionEncoding")), row.encoding);
        EXPECT_EQ(jsonText(at(result, "capabilities.textDocumentSync.change")), "2");
        EXPECT_EQ(jsonText(at(result, "capabilities.textDocumentSync.openClose")), "true");
        EXPECT_EQ(jsonText(at(result, "capabilities.codeActionProvider.codeActionKinds")), "[\"quickfix\"]");
        EXPECT_EQ(jsonText(at(result, "capabilities.hoverProvider")), "true");
    }
}

// How a session ends: the exit status the protocol asks for.
TEST(LspProtocolTest, ExitStatusFollowsShutdown)
{
    const struct {
        const char* name;
        bool initialize;
        bool shutdown;
        bool exit;
        int status;
        QStringList options;
    } table[] = {
        {"shutdown, then exit", true, true, true, 0, {}},
        {"exit without shutdown", true, false, true, 1, {}},
        {"input closed after shutdown", true, true, false, 0, {}},
        {"input closed without shutdown", true, false, false, 1, {}},
        {"exit before initialize", false, false, true, 1, {}},
        {"started with --stdio, as clients do", true, true, true, 0, {q("--stdio")}},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        LspClient client(row.options);
        if (row.initialize)
            client.initialize();
        if (row.shutdown) {
            ASSERT_TRUE(client.answer(client.request(q("shutdown"), QJsonObject())));
        }
        if (row.exit)
            client.notify(q("exit"), QJsonObject());
        EXPECT_EQ(client.finish(), row.status);
    }
}

TEST(LspProtocolTest, RequestsBeforeInitializeAndAfterShutdownAreRefused)
{
    LspClient client;
    const std::optional<QJsonObject> early = client.answer(client.request(q("textDocument/hover"), QJsonObject()));
    ASSERT_TRUE(early);
    EXPECT_EQ(jsonText(at(*early, "error.code")), "-32002");
    client.initialize();
    ASSERT_TRUE(client.answer(client.request(q("shutdown"), QJsonObject())));
    const std::optional<QJsonObject> late = client.answer(client.request(q("textDocument/hover"), QJsonObject()));
    ASSERT_TRUE(late);
    EXPECT_EQ(jsonText(at(*late, "error.code")), "-32600");
    client.notify(q("exit"), QJsonObject());
    EXPECT_EQ(client.finish(), 0);
}

// Opening, changing (whole and in part) and closing a buffer, each followed
// by the diagnostics of its text.
TEST(LspProtocolTest, DiagnosticsFollowEveryChangeOfTheBuffer)
{
    LspClient client;
    client.initialize();
    const QString uri = q("untitled:offering");
    const std::string good = documentOf(kId);
    client.notify(q("textDocument/didOpen"), opened(uri, good));
    std::optional<QJsonObject> published = client.diagnostics(uri);
    ASSERT_TRUE(published);
    EXPECT_EQ(jsonText(at(*published, "diagnostics")), "[]");
    EXPECT_EQ(jsonText(at(*published, "version")), "1");

    // Braces around the identifier, typed in part.
    const auto change = [&](int version, QJsonArray changes) {
        client.notify(q("textDocument/didChange"),
                      QJsonObject{{q("textDocument"), QJsonObject{{q("uri"), uri}, {q("version"), version}}},
                                  {q("contentChanges"), changes}});
    };
    change(2, QJsonArray{QJsonObject{{q("range"), range(2, 19, 2, 19)}, {q("text"), q("{")}}});
    published = client.diagnostics(uri);
    ASSERT_TRUE(published);
    EXPECT_EQ(jsonText(at(*published, "version")), "2");
    EXPECT_EQ(jsonText(at(*published, "diagnostics.0.code")), "\"text-around-application-id\"");
    EXPECT_EQ(jsonText(at(*published, "diagnostics.0.severity")), "1");
    EXPECT_EQ(jsonText(at(*published, "diagnostics.0.source")), "\"oskaval\"");
    EXPECT_TRUE(at(*published, "diagnostics.0.codeDescription.href").toString().endsWith(q("#text-around-application-id")));
    EXPECT_EQ(positionOf(at(*published, "diagnostics.0.range.start")), std::make_pair(2, 19));
    EXPECT_FALSE(at(*published, "diagnostics.0.message").toString().isEmpty());

    // Taken out again, then the whole text replaced by one that is refused.
    change(3, QJsonArray{QJsonObject{{q("range"), range(2, 19, 2, 20)}, {q("text"), q("")}}});
    published = client.diagnostics(uri);
    ASSERT_TRUE(published);
    EXPECT_EQ(jsonText(at(*published, "diagnostics")), "[]");
    change(4, QJsonArray{QJsonObject{{q("text"), q("<serviceOffering/>")}}});
    published = client.diagnostics(uri);
    ASSERT_TRUE(published);
    EXPECT_EQ(jsonText(at(*published, "diagnostics.0.code")), "\"shape-mismatch\"");

    client.notify(q("textDocument/didClose"), QJsonObject{{q("textDocument"), textDocument(uri)}});
    published = client.diagnostics(uri);
    ASSERT_TRUE(published);
    EXPECT_EQ(jsonText(at(*published, "diagnostics")), "[]");
    client.notify(q("exit"), QJsonObject());
    EXPECT_EQ(client.finish(), 1);
}

// A fault after a character outside the Basic Multilingual Plane: its
// column in the unit agreed on.
TEST(LspProtocolTest, RangesAreInTheNegotiatedUnit)
{
    const std::string text = std::string("<?xml version=\"1.0\"?>\n<serviceOffering>\xF0\x9F\x98\x80<ApplicationId>{") + kId +
                             "}</ApplicationId>\n    <VersionNumber>1</VersionNumber>\n</serviceOffering>\n";
    const struct {
        const char* name;
        QJsonObject capabilities;
        int column;
    } table[] = {
        {"UTF-16", QJsonObject(), 17 + 2 + 15},
        {"UTF-8", QJsonObject{{q("general"), QJsonObject{{q("positionEncodings"), QJsonArray{q("utf-8")}}}}}, 17 + 4 + 15},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        LspClient client;
        client.initialize(row.capabilities);
        client.notify(q("textDocument/didOpen"), opened(q("untitled:u"), text));
        const std::optional<QJsonObject> published = client.diagnostics(q("untitled:u"));
        ASSERT_TRUE(published);
        EXPECT_EQ(positionOf(at(*published, "diagnostics.0.range.start")), std::make_pair(1, row.column));
        // The hover at that place names the same code.
        const int id = client.request(q("textDocument/hover"),
                                      QJsonObject{{q("textDocument"), textDocument(q("untitled:u"))},
                                                  {q("position"), position(1, row.column)}});
        const std::optional<QJsonObject> hover = client.answer(id);
        ASSERT_TRUE(hover);
        EXPECT_TRUE(at(*hover, "result.contents.value").toString().startsWith(q("**text-around-application-id**")));
        client.notify(q("exit"), QJsonObject());
        client.finish();
    }
}

// The hover is explain's entry: the same words, as Markdown.
TEST(LspProtocolTest, HoverShowsWhatExplainPrints)
{
    LspClient client;
    client.initialize();
    // U+FEFF given as a character: QtCore drops a byte-order mark it
    // decodes at the start of bytes.
    QJsonObject open = opened(q("untitled:h"), documentOf(kId));
    QJsonObject document = open.value(q("textDocument")).toObject();
    document.insert(q("text"), QString(QChar(0xFEFF)) + document.value(q("text")).toString());
    open.insert(q("textDocument"), document);
    client.notify(q("textDocument/didOpen"), open);
    const std::optional<QJsonObject> published = client.diagnostics(q("untitled:h"));
    ASSERT_TRUE(published);
    ASSERT_EQ(jsonText(at(*published, "diagnostics.0.code")), "\"byte-order-mark\"");
    const std::optional<QJsonObject> hover = client.answer(client.request(
        q("textDocument/hover"), QJsonObject{{q("textDocument"), textDocument(q("untitled:h"))}, {q("position"), position(0, 0)}}));
    ASSERT_TRUE(hover);
    const ToolRun explained = oskaval({"explain", "byte-order-mark"});
    ASSERT_EQ(explained.status, 0);
    const std::string paragraph = lines(explained.out).at(1);
    QString shown = at(*hover, "result.contents.value").toString();
    shown.remove(QLatin1Char('\\'));  // Markdown's escapes
    EXPECT_TRUE(shown.contains(QString::fromStdString(paragraph))) << shown.toStdString();
    client.notify(q("exit"), QJsonObject());
    client.finish();
}

// Text that reached the server in bytes that are not UTF-8 is said to be
// so, and the server goes on.
TEST(LspProtocolTest, ABufferSentNotInUtf8GetsADiagnostic)
{
    LspClient client;
    client.initialize();
    QByteArray body = QJsonDocument(QJsonObject{{q("jsonrpc"), q("2.0")},
                                                {q("method"), q("textDocument/didOpen")},
                                                {q("params"), opened(q("untitled:latin"), documentOf("XXXX"))}})
                          .toJson(QJsonDocument::Compact);
    body.replace("XXXX", "caf\xE9");
    client.sendBody(body);
    const std::optional<QJsonObject> published = client.diagnostics(q("untitled:latin"));
    ASSERT_TRUE(published);
    EXPECT_EQ(jsonText(at(*published, "diagnostics.0.code")), "\"not-utf-8\"");
    EXPECT_EQ(jsonText(at(*published, "diagnostics.0.severity")), "1");
    ASSERT_TRUE(client.answer(client.request(q("shutdown"), QJsonObject())));
    client.notify(q("exit"), QJsonObject());
    EXPECT_EQ(client.finish(), 0);
}

// Many changes in a row: diagnostics may skip texts that a newer one
// superseded, but never go back to an older one, and the last text's come.
TEST(LspProtocolTest, ANewerChangeSupersedesAnOlderOne)
{
    LspClient client;
    client.initialize();
    const QString uri = q("untitled:fast");
    client.notify(q("textDocument/didOpen"), opened(uri, documentOf(kId)));
    constexpr int kChanges = 200;
    for (int version = 2; version <= kChanges; ++version)
        client.notify(q("textDocument/didChange"),
                      QJsonObject{{q("textDocument"), QJsonObject{{q("uri"), uri}, {q("version"), version}}},
                                  {q("contentChanges"),
                                   QJsonArray{QJsonObject{{q("text"), QString::fromStdString(
                                                                          documentOf(version % 2 ? "{x}" : kId))}}}}});
    int last = 0;
    int published = 0;
    while (last < kChanges) {
        const std::optional<QJsonObject> diagnostics = client.diagnostics(uri);
        ASSERT_TRUE(diagnostics) << "after version " << last;
        const int version = at(*diagnostics, "version").toInt();
        EXPECT_GT(version, last);
        // The text opened (version 1) and every even one are taken.
        EXPECT_EQ(at(*diagnostics, "diagnostics").toArray().isEmpty(), version == 1 || version % 2 == 0) << version;
        last = version;
        ++published;
    }
    EXPECT_EQ(last, kChanges);
    RecordProperty("published", published);
    client.notify(q("exit"), QJsonObject());
    client.finish();
}

QString uriOf(const std::string& path) { return QUrl::fromLocalFile(QString::fromStdString(path)).toString(); }

QJsonObject renamingClient()
{
    return QJsonObject{{q("workspace"), QJsonObject{{q("workspaceEdit"),
                                                     QJsonObject{{q("documentChanges"), true},
                                                                 {q("resourceOperations"), QJsonArray{q("rename")}}}}}}};
}

// The diagnostics' codes and messages of one buffer opened with its file's
// text.
std::pair<std::vector<std::string>, std::vector<QString>> openFile(LspClient& client, const std::string& path)
{
    QFile file(QString::fromStdString(path));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    client.notify(q("textDocument/didOpen"), opened(uriOf(path), file.readAll().toStdString()));
    const std::optional<QJsonObject> published = client.diagnostics(uriOf(path));
    EXPECT_TRUE(published);
    std::pair<std::vector<std::string>, std::vector<QString>> said;
    for (const QJsonValue diagnostic : at(published.value_or(QJsonObject()), "diagnostics").toArray()) {
        said.first.push_back(at(diagnostic, "code").toString().toStdString());
        said.second.push_back(at(diagnostic, "message").toString());
        EXPECT_EQ(jsonText(at(diagnostic, "severity")), "2");
    }
    return said;
}

// What check says of `path`'s text given as that file, in its catalogue
// (`var`) or alone: the codes of its warnings.
std::vector<std::string> checkedAsFile(const std::string& path, const std::string& var = std::string())
{
    QFile file(QString::fromStdString(path));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    ToolSetting setting;
    setting.input = file.readAll().toStdString();
    std::vector<std::string> arguments = {"check", "--json", "-", "--stdin-filename", path};
    if (!var.empty())
        arguments.insert(arguments.end(), {"--var-path", var});
    const ToolRun checked = oskaval(arguments, setting);
    std::vector<std::string> codes;
    for (const QJsonValue document : json(checked.out).array())
        for (const QJsonValue warning : at(document, "warnings").toArray())
            codes.push_back(at(warning, "code").toString().toStdString());
    return codes;
}

// A buffer below an update folder is judged against the catalogue on disk,
// as check judges its text given as the file (--stdin-filename): its name,
// an identifier another document binds, a place the walk passes over;
// outside any update folder, alone.
TEST(LspProtocolTest, ABufferBelowAnUpdateFolderIsJudgedInItsCatalogue)
{
    TempFolder root;
    const std::string var = root.pathOf("var");
    const std::string first = root.write("var/updateinfo/a/" + std::string(kOtherId) + ".xml", documentOf(kOtherId));
    const std::string second = root.write("var/updateinfo/b/" + std::string(kOtherId) + ".2.xml", documentOf(kOtherId));
    const std::string misnamed = root.write("var/updateinfo/b/offering.xml", documentOf(kId));
    const std::string hidden = root.write("var/updateinfo/.drafts/" + std::string(kId) + ".xml", documentOf(kId));
    const std::string alone = root.write("elsewhere/offering.xml", documentOf(kId));
    const struct {
        const char* name;
        std::string path;
        std::vector<std::string> codes;
        std::vector<std::string> checked;
    } table[] = {
        {"an identifier bound by another document", second, {"duplicate-application-id"}, checkedAsFile(second, var)},
        {"the other document binding it", first, {"duplicate-application-id"}, checkedAsFile(first, var)},
        {"a name without its identifier", misnamed, {"misnamed-file"}, checkedAsFile(misnamed, var)},
        // b/offering.xml binds its identifier too.
        {"a hidden folder", hidden, {"passed-over-name", "duplicate-application-id"}, checkedAsFile(hidden, var)},
        {"outside any update folder", alone, {"misnamed-file"}, checkedAsFile(alone)},
    };
    LspClient client;
    client.initialize(renamingClient());
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        const auto [codes, messages] = openFile(client, row.path);
        EXPECT_EQ(codes, row.codes);
        EXPECT_EQ(codes, row.checked);
    }
    // The duplicate's message names the other document.
    const auto [codes, messages] = openFile(client, second);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages.front().contains(QFileInfo(QString::fromStdString(first)).fileName())) << messages.front().toStdString();

    // The misnamed file's quick fix renames it to its identifier.
    const std::optional<QJsonObject> fixes = client.answer(client.request(
        q("textDocument/codeAction"), QJsonObject{{q("textDocument"), textDocument(uriOf(misnamed))},
                                                  {q("range"), range(0, 0, 0, 0)},
                                                  {q("context"), QJsonObject{{q("diagnostics"), QJsonArray()}}}}));
    ASSERT_TRUE(fixes);
    EXPECT_EQ(jsonText(at(*fixes, "result.0.kind")), "\"quickfix\"");
    EXPECT_EQ(jsonText(at(*fixes, "result.0.edit.documentChanges.0.kind")), "\"rename\"");
    EXPECT_EQ(at(*fixes, "result.0.edit.documentChanges.0.oldUri").toString(), uriOf(misnamed));
    EXPECT_EQ(at(*fixes, "result.0.edit.documentChanges.0.newUri").toString(),
              uriOf(root.pathOf("var/updateinfo/b/" + std::string(kId) + ".xml")));
    client.notify(q("exit"), QJsonObject());
    client.finish();
}

// A project file names the catalogue and the rules for warnings, as it
// does for check; one that cannot be used is said on the buffer.
TEST(LspProtocolTest, TheProjectFileNamesTheCatalogueAndItsRules)
{
    TempFolder root;
    root.write("catalogue/updateinfo/" + std::string(kId) + ".xml", documentOf(kId));
    root.write("project/.oskaval", "[check]\nvar-path = ../catalogue\nignore = misnamed-file\nerror = duplicate-application-id\n");
    const std::string draft = root.write("project/drafts/new.xml", documentOf(kId));
    root.write("broken/.oskaval", "[check]\nno-such-key = 1\n");
    const std::string beside = root.write("broken/offering.xml", documentOf(kId));
    LspClient client;
    client.initialize();
    client.notify(q("textDocument/didOpen"), opened(uriOf(draft), documentOf(kId)));
    std::optional<QJsonObject> published = client.diagnostics(uriOf(draft));
    ASSERT_TRUE(published);
    // Not misnamed (ignored); bound by the catalogue's document, an error.
    EXPECT_EQ(jsonText(at(*published, "diagnostics.0.code")), "\"duplicate-application-id\"");
    EXPECT_EQ(jsonText(at(*published, "diagnostics.0.severity")), "1");
    EXPECT_EQ(at(*published, "diagnostics").toArray().size(), 1);
    client.notify(q("textDocument/didOpen"), opened(uriOf(beside), documentOf(kId)));
    published = client.diagnostics(uriOf(beside));
    ASSERT_TRUE(published);
    EXPECT_TRUE(at(*published, "diagnostics.0.message").toString().contains(q(".oskaval")));
    EXPECT_EQ(jsonText(at(*published, "diagnostics.0.severity")), "1");
    client.notify(q("exit"), QJsonObject());
    client.finish();
}

// A client that cannot rename files is offered no rename.
TEST(LspProtocolTest, NoRenameForAClientWithoutResourceOperations)
{
    TempFolder root;
    const std::string misnamed = root.write("var/updateinfo/offering.xml", documentOf(kId));
    LspClient client;
    client.initialize();
    client.notify(q("textDocument/didOpen"), opened(uriOf(misnamed), documentOf(kId)));
    ASSERT_TRUE(client.diagnostics(uriOf(misnamed)));
    const std::optional<QJsonObject> fixes = client.answer(client.request(
        q("textDocument/codeAction"), QJsonObject{{q("textDocument"), textDocument(uriOf(misnamed))},
                                                  {q("range"), range(0, 0, 9, 0)},
                                                  {q("context"), QJsonObject{{q("diagnostics"), QJsonArray()}}}}));
    ASSERT_TRUE(fixes);
    EXPECT_EQ(jsonText(at(*fixes, "result")), "[]");
    client.notify(q("exit"), QJsonObject());
    client.finish();
}

// The byte offset of a position counted in bytes, its lines ending as the
// protocol's do.
std::size_t offsetIn(const std::string& text, const QJsonValue& position)
{
    std::size_t start = 0;
    for (int line = 0; line < at(position, "line").toInt() && start < text.size(); ++line) {
        const std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos)
            return text.size();
        start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
    return std::min(text.size(), start + static_cast<std::size_t>(at(position, "character").toInt()));
}

// Applies the text edits of `edit` (a WorkspaceEdit's "changes" for `uri`)
// to `text`, the last first so that the earlier offsets hold.
std::string applied(std::string text, const QJsonObject& edit, const QString& uri)
{
    std::vector<std::tuple<std::size_t, std::size_t, std::string>> edits;
    for (const QJsonValue one : edit.value(q("changes")).toObject().value(uri).toArray())
        edits.emplace_back(offsetIn(text, at(one, "range.start")), offsetIn(text, at(one, "range.end")),
                           at(one, "newText").toString().toStdString());
    std::sort(edits.begin(), edits.end());
    for (auto one = edits.rbegin(); one != edits.rend(); ++one)
        text.replace(std::get<0>(*one), std::get<1>(*one) - std::get<0>(*one), std::get<2>(*one));
    return text;
}

// Applying every quick fix in turn, each on the text the last one left,
// leaves a buffer without a diagnostic, which the catalogue takes.
TEST(LspProtocolTest, EveryQuickFixInTurnLeavesABufferTheCatalogueTakes)
{
    const std::string id = kId;
    const struct {
        const char* name;
        std::string text;
    } table[] = {
        {"a byte-order mark", "\xEF\xBB\xBF" + documentOf(id)},
        {"single quotes and an encoding", documentOf(id, "<?xml version='1.0' encoding='UTF-8'?>")},
        {"braces around the identifier, CR LF line ends",
         "<?xml version=\"1.0\"?>\r\n<serviceOffering>\r\n  <ApplicationId>{" + id +
             "}</ApplicationId>\r\n  <VersionNumber>2</VersionNumber>\r\n</serviceOffering>\r\n"},
        {"elements out of order",
         "<serviceOffering>\n<VersionNumber>4</VersionNumber>\n<ApplicationId>" + id +
             "</ApplicationId>\n</serviceOffering>\n"},
        {"a name in another case",
         "<serviceOffering>\n<applicationid>" + id + "</applicationid>\n<VersionNumber>4</VersionNumber>\n</serviceOffering>\n"},
        {"three faults at once", "\xEF\xBB\xBF" + documentOf(" " + id + " ", "<?xml version=\"1.0\" standalone=\"yes\"?>")},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        LspClient client;
        client.initialize(QJsonObject{{q("general"), QJsonObject{{q("positionEncodings"), QJsonArray{q("utf-8")}}}}});
        const QString uri = q("untitled:fix");
        // The text as characters: QtCore drops a byte-order mark it decodes
        // at the start of bytes.
        const auto asJson = [](const std::string& text) {
            return text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? QString(QChar(0xFEFF)) + QString::fromStdString(text.substr(3))
                                                         : QString::fromStdString(text);
        };
        QJsonObject open = opened(uri, std::string());
        open.insert(q("textDocument"), QJsonObject{{q("uri"), uri}, {q("languageId"), q("xml")}, {q("version"), 1},
                                                   {q("text"), asJson(row.text)}});
        client.notify(q("textDocument/didOpen"), open);
        std::string text = row.text;
        int version = 1;
        int fixes = 0;
        for (;;) {
            const std::optional<QJsonObject> published = client.diagnostics(uri);
            ASSERT_TRUE(published);
            ASSERT_EQ(at(*published, "version").toInt(), version);
            const QJsonArray diagnostics = at(*published, "diagnostics").toArray();
            if (diagnostics.isEmpty())
                break;
            ASSERT_LT(fixes, 8) << "still " << jsonText(diagnostics);
            const std::optional<QJsonObject> actions = client.answer(client.request(
                q("textDocument/codeAction"),
                QJsonObject{{q("textDocument"), textDocument(uri)}, {q("range"), range(0, 0, 99, 0)},
                            {q("context"), QJsonObject{{q("diagnostics"), diagnostics}}}}));
            ASSERT_TRUE(actions);
            ASSERT_FALSE(at(*actions, "result").toArray().isEmpty()) << "no quick fix for " << jsonText(diagnostics);
            EXPECT_EQ(jsonText(at(*actions, "result.0.kind")), "\"quickfix\"");
            text = applied(text, at(*actions, "result.0.edit").toObject(), uri);
            ++fixes;
            client.notify(q("textDocument/didChange"),
                          QJsonObject{{q("textDocument"), QJsonObject{{q("uri"), uri}, {q("version"), ++version}}},
                                      {q("contentChanges"), QJsonArray{QJsonObject{{q("text"), asJson(text)}}}}});
        }
        EXPECT_GE(fixes, 1);
        ToolSetting setting;
        setting.input = text;
        const ToolRun checked = oskaval({"check", "-"}, setting);
        EXPECT_EQ(checked.status, 0) << checked.out;
        client.notify(q("exit"), QJsonObject());
        client.finish();
    }
}

// A buffer whose URI names no local file is judged alone, whatever the
// URI holds.
TEST(LspProtocolTest, ABufferOfAnyUriIsJudged)
{
    LspClient client;
    client.initialize();
    for (const char* uri : {"untitled:Untitled-1", "https://example.org/updateinfo/a.xml", "file://host/share/a.xml",
                            "not a URI at all", "file:///"}) {
        SCOPED_TRACE(uri);
        client.notify(q("textDocument/didOpen"), opened(q(uri), documentOf("{x}")));
        const std::optional<QJsonObject> published = client.diagnostics(q(uri));
        ASSERT_TRUE(published);
        EXPECT_EQ(jsonText(at(*published, "diagnostics.0.severity")), "1");
    }
    ASSERT_TRUE(client.answer(client.request(q("shutdown"), QJsonObject())));
    client.notify(q("exit"), QJsonObject());
    EXPECT_EQ(client.finish(), 0);
}

#ifndef _WIN32
// A header that declares far more than arrives costs what arrived, not what
// it declared: the server ends when the input does, small.
TEST(LspProtocolTest, ADeclaredLengthIsNeverAllocatedUpFront)
{
#ifdef OSKAVAL_SANITIZED
    GTEST_SKIP() << "the sanitizers' own memory is counted too";
#endif
    TempFolder folder;
    const std::string input = folder.write("input", "Content-Length: 250000000\r\n\r\n{\"jsonrpc\":\"2.0\"," +
                                                        std::string(100000, ' '));
    const long long peak = peakMemoryOf({"lsp"}, input);
    ASSERT_GT(peak, 0);
    EXPECT_LT(peak, 64ll << 20);
}
#endif

// The catalogue on disk as it is at each judgement: a document that comes,
// changes or goes between two changes of the buffer is seen by the second.
TEST(LspProtocolTest, TheCatalogueIsReadAsItIsAtEachChange)
{
    TempFolder root;
    const std::string own = root.write("var/updateinfo/" + std::string(kId) + ".xml", documentOf(kId));
    root.write("var/updateinfo/" + std::string(kOtherId) + ".xml", documentOf(kOtherId));
    LspClient client;
    client.initialize();
    int version = 1;
    const auto judged = [&] {
        client.notify(q("textDocument/didChange"),
                      QJsonObject{{q("textDocument"), QJsonObject{{q("uri"), uriOf(own)}, {q("version"), ++version}}},
                                  {q("contentChanges"), QJsonArray{QJsonObject{{q("text"), QString::fromStdString(documentOf(kId))}}}}});
        const std::optional<QJsonObject> published = client.diagnostics(uriOf(own));
        EXPECT_TRUE(published);
        std::vector<std::string> codes;
        for (const QJsonValue diagnostic : at(published.value_or(QJsonObject()), "diagnostics").toArray())
            codes.push_back(at(diagnostic, "code").toString().toStdString());
        return codes;
    };
    client.notify(q("textDocument/didOpen"), opened(uriOf(own), documentOf(kId)));
    ASSERT_TRUE(client.diagnostics(uriOf(own)));
    EXPECT_EQ(judged(), std::vector<std::string>{});
    // Another document comes that binds the buffer's identifier.
    const std::string other = root.write("var/updateinfo/" + std::string(kId) + ".copy.xml", documentOf(kId));
    EXPECT_EQ(judged(), std::vector<std::string>{"duplicate-application-id"});
    // It changes to bind another one (and to another size).
    root.write("var/updateinfo/" + std::string(kId) + ".copy.xml", documentOf(kOtherId, "<?xml version=\"1\"?>"));
    EXPECT_EQ(judged(), std::vector<std::string>{});
    // It binds the identifier again, then goes.
    root.write("var/updateinfo/" + std::string(kId) + ".copy.xml", documentOf(kId));
    EXPECT_EQ(judged(), std::vector<std::string>{"duplicate-application-id"});
    ASSERT_TRUE(QFile::remove(QString::fromStdString(other)));
    EXPECT_EQ(judged(), std::vector<std::string>{});
    client.notify(q("exit"), QJsonObject());
    client.finish();
}

// A save changes the catalogue on disk for every open buffer: each is
// judged again.
TEST(LspProtocolTest, ASaveJudgesEveryOpenBufferAgain)
{
    TempFolder root;
    const std::string first = root.write("var/updateinfo/" + std::string(kId) + ".xml", documentOf(kId));
    const std::string second = root.pathOf("var/updateinfo/" + std::string(kId) + ".new.xml");
    LspClient client;
    client.initialize();
    client.notify(q("textDocument/didOpen"), opened(uriOf(first), documentOf(kId)));
    std::optional<QJsonObject> published = client.diagnostics(uriOf(first));
    ASSERT_TRUE(published);
    EXPECT_EQ(jsonText(at(*published, "diagnostics")), "[]");
    // A new buffer that binds the same identifier, not saved yet: it is
    // told of the first; the first knows nothing of it.
    client.notify(q("textDocument/didOpen"), opened(uriOf(second), documentOf(kId)));
    published = client.diagnostics(uriOf(second));
    ASSERT_TRUE(published);
    // Its name is one the walk takes, although no file has it yet.
    EXPECT_EQ(jsonText(at(*published, "diagnostics.0.code")), "\"duplicate-application-id\"");
    EXPECT_EQ(at(*published, "diagnostics").toArray().size(), 1);
    // Saved: now the first is told of it.
    root.write("var/updateinfo/" + std::string(kId) + ".new.xml", documentOf(kId));
    client.notify(q("textDocument/didSave"), QJsonObject{{q("textDocument"), textDocument(uriOf(second))}});
    published = client.diagnostics(uriOf(first));
    ASSERT_TRUE(published);
    EXPECT_EQ(jsonText(at(*published, "diagnostics.0.code")), "\"duplicate-application-id\"");
    client.notify(q("exit"), QJsonObject());
    client.finish();
}

}  // namespace
