// oskaval lsp spoken to over pipes, as an editor speaks to it: a table of
// requests and what each must answer, hostile messages that each get their
// answer while the server goes on, the lifecycle, the negotiated unit, and
// the diagnostics and hovers of buffers as they change.
#include "LspClient.h"
#include "LspMessages.h"
#include "TempFolder.h"
#include "ToolRun.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// A request (or a raw body) and what its answer must hold at each path.
struct Exchange {
    // Goes into the failure output through SCOPED_TRACE, so it should tell one row from another.
    const char* name;
    QByteArray body;                                            // a whole message; "$ID" stands for the request's id
    // Each path is dotted, and the value found there is compared as JSON text, so an expected
    // string carries its own quotes. An empty list marks a notification: the loop then reads no
    // answer.
    std::vector<std::pair<std::string, std::string>> expected;  // path, JSON text (or "undefined")
};

// Each exchange on a server that has opened one broken buffer; after it,
// the server must still answer a request.
TEST(LspProtocolTest, EachRequestGetsItsAnswerAndTheServerGoesOn)
{
    const std::string broken = documentOf(kId, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    // The codes are JSON-RPC's: -32700 for a body that does not parse, -32600 for JSON that is no
    // valid request, -32601 for an unknown method, -32602 for bad parameters. Where the body
    // cannot be read as a request object there is no id to echo, hence the expected null.
    // Positions far outside the text are no errors: they answer null or an empty list.
    const std::vector<Exchange> table = {
        {"unknown method",
         R"({"jsonrpc":"2.0","id":$ID,"method":"workspace/nothing","params":{}})",
         {{"error.code", "-32601"}, {"id", "$ID"}}},
        {"a body that is not JSON", "this is not JSON", {{"error.code", "-32700"}, {"id", "null"}}},
        {"JSON nested past any parser's depth",
         QByteArray(100000, '[') + QByteArray(100000, ']'),
         {{"error.code", "-32700"}, {"id", "null"}}},
        {"a NUL byte in the body",
         QByteArray("{\"jsonrpc\":\"2.0\",") + '\0' + QByteArray("\"id\":1}"),
         {{"error.code", "-32700"}}},
        {"an empty body", "", {{"error.code", "-32700"}, {"id", "null"}}},
        {"a JSON array (no batches)", "[1,2,3]", {{"error.code", "-32600"}, {"id", "null"}}},
        {"no method", R"({"jsonrpc":"2.0","id":$ID})", {{"error.code", "-32600"}}},
        {"a string id is answered as given",
         R"({"jsonrpc":"2.0","id":"r-$ID","method":"workspace/nothing"})",
         {{"id", "\"r-$ID\""}, {"error.code", "-32601"}}},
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
         {{"result.contents.kind", "\"markdown\""},
          {"result.range.start.character", "20"},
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
        {"a second initialize",
         R"({"jsonrpc":"2.0","id":$ID,"method":"initialize","params":{"capabilities":{}}})",
         {{"error.code", "-32600"}}},
        {"a notification of no method is left alone", R"({"jsonrpc":"2.0","method":"$/nothing","params":{}})", {}},
        {"a change to a buffer not open is left alone",
         R"({"jsonrpc":"2.0","method":"textDocument/didChange","params":{"textDocument":{"uri":"untitled:zz","version":2},"contentChanges":[{"text":"x"}]}})",
         {}},
    };
    // A new server for every row, so what one message does to the session cannot colour the next
    // row. A failed ASSERT still leaves the whole test, and the rows after it do not run.
    for (const Exchange& exchange : table) {
        SCOPED_TRACE(exchange.name);
        LspClient client;
        client.initialize();
        client.notify(q("textDocument/didOpen"), opened(q("untitled:a"), broken));
        // Waiting here makes sure the buffer is open and judged before the row's message goes out;
        // the hover rows need its fault to be known.
        ASSERT_TRUE(client.diagnostics(q("untitled:a")));
        const QByteArray id = "4242";
        QByteArray body = exchange.body;
        // Replaces every occurrence, inside a quoted id too: "r-$ID" becomes "r-4242". Rows
        // without the mark go out unchanged.
        body.replace("$ID", id);
        client.sendBody(body);
        // Notifications get no answer, so there is nothing to wait for; such rows rest on the
        // shutdown below to show that the server still runs.
        if (!exchange.expected.empty()) {
            // The answer is the first message that is not a notification.
            const std::optional<QJsonObject> answer = client.nextAnswer();
            ASSERT_TRUE(answer) << "no answer";
            for (const auto& [path, expected] : exchange.expected) {
                std::string wanted = expected;
                // Ends because the replacement does not itself contain "$ID". The 3 is the length
                // of that mark and has to change with it, and "4242" has to stay equal to the id
                // put into the body.
                for (std::size_t found; (found = wanted.find("$ID")) != std::string::npos;)
                    wanted.replace(found, 3, "4242");
                // EXPECT, not ASSERT, so that one wrong path does not hide the others of the same
                // row.
                EXPECT_EQ(jsonText(at(*answer, path)), wanted) << path;
            }
        }
        // Doubles as the proof of life and as the orderly end: the shutdown must be answered with
        // a null result, and it is what makes the exit status below 0 and not 1.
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
    // The encoding is JSON text, quotes included, as jsonText gives it. An offer of UTF-32 alone
    // falls back to UTF-16, the protocol's default, as does a client that offers nothing.
    const struct {
        const char* name;
        QJsonObject capabilities;
        const char* encoding;
    } table[] = {
        {"nothing offered", QJsonObject(), "\"utf-16\""},
        {"UTF-8 offered",
         QJsonObject{{q("general"), QJsonObject{{q("positionEncodings"), QJsonArray{q("utf-8"), q("utf-16")}}}}},
         "\"utf-8\""},
        {"UTF-32 only", QJsonObject{{q("general"), QJsonObject{{q("positionEncodings"), QJsonArray{q("utf-32")}}}}},
         "\"utf-16\""},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        LspClient client;
        const QJsonObject result = client.initialize(row.capabilities);
        EXPECT_EQ(jsonText(at(result, "capabilities.positionEncoding")), row.encoding);
        // In the protocol 2 means incremental sync: the client may send edited ranges instead of
        // whole texts, which the test of buffer changes relies on.
        EXPECT_EQ(jsonText(at(result, "capabilities.textDocumentSync.change")), "2");
        EXPECT_EQ(jsonText(at(result, "capabilities.textDocumentSync.openClose")), "true");
        // Compared as text, so the order of the two kinds counts as well as their names.
        EXPECT_EQ(jsonText(at(result, "capabilities.codeActionProvider.codeActionKinds")),
                  "[\"quickfix\",\"source.fixAll.oskaval\"]");
        EXPECT_EQ(jsonText(at(result, "capabilities.hoverProvider")), "true");
    }
}

// How a session ends: the exit status the protocol asks for.
TEST(LspProtocolTest, ExitStatusFollowsShutdown)
{
    // The expected status is 0 where a shutdown was answered and 1 where none was, whether the
    // session ends by an exit notification or by the input closing. The options are extra
    // arguments for the server's command line.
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
            // The answer is awaited before anything ends the session, so the status is that of a
            // server which has dealt with the shutdown.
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
    // The protocol's own code for a server not yet initialized. The empty parameters do not
    // matter: the state of the session is checked before them, or the code would be -32602.
    EXPECT_EQ(jsonText(at(*early, "error.code")), "-32002");
    // The refused request must not have spoilt the session: initialize still has to work after it.
    client.initialize();
    ASSERT_TRUE(client.answer(client.request(q("shutdown"), QJsonObject())));
    const std::optional<QJsonObject> late = client.answer(client.request(q("textDocument/hover"), QJsonObject()));
    ASSERT_TRUE(late);
    // After shutdown the same request is an invalid one, a different code from the early refusal.
    // The status below stays 0 in spite of it.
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
    // Start and end are the same, so this inserts a brace and removes nothing. Lines and columns
    // count from zero.
    change(2, QJsonArray{QJsonObject{{q("range"), range(2, 19, 2, 19)}, {q("text"), q("{")}}});
    published = client.diagnostics(uri);
    ASSERT_TRUE(published);
    EXPECT_EQ(jsonText(at(*published, "version")), "2");
    EXPECT_EQ(jsonText(at(*published, "diagnostics.0.code")), "\"text-around-application-id\"");
    // Severity 1 is an error in the protocol.
    EXPECT_EQ(jsonText(at(*published, "diagnostics.0.severity")), "1");
    EXPECT_EQ(jsonText(at(*published, "diagnostics.0.source")), "\"oskaval\"");
    EXPECT_TRUE(
        at(*published, "diagnostics.0.codeDescription.href").toString().endsWith(q("#text-around-application-id")));
    // The diagnostic has to start where the brace went in, which shows that the edit was applied
    // at the place the client meant.
    EXPECT_EQ(positionOf(at(*published, "diagnostics.0.range.start")), std::make_pair(2, 19));
    EXPECT_FALSE(at(*published, "diagnostics.0.message").toString().isEmpty());

    // Taken out again, then the whole text replaced by one that is refused.
    change(3, QJsonArray{QJsonObject{{q("range"), range(2, 19, 2, 20)}, {q("text"), q("")}}});
    published = client.diagnostics(uri);
    ASSERT_TRUE(published);
    EXPECT_EQ(jsonText(at(*published, "diagnostics")), "[]");
    // No range, so the edit stands for the entire buffer.
    change(4, QJsonArray{QJsonObject{{q("text"), q("<serviceOffering/>")}}});
    published = client.diagnostics(uri);
    ASSERT_TRUE(published);
    EXPECT_EQ(jsonText(at(*published, "diagnostics.0.code")), "\"shape-mismatch\"");

    // The last text was refused, so the empty list that must follow comes from the closing itself.
    // It clears what the editor still shows for the buffer.
    client.notify(q("textDocument/didClose"), QJsonObject{{q("textDocument"), textDocument(uri)}});
    published = client.diagnostics(uri);
    ASSERT_TRUE(published);
    EXPECT_EQ(jsonText(at(*published, "diagnostics")), "[]");
    client.notify(q("exit"), QJsonObject());
    // No shutdown was sent, so 1 is the right status here.
    EXPECT_EQ(client.finish(), 1);
}

// A fault after a character outside the Basic Multilingual Plane: its
// column in the unit agreed on.
TEST(LspProtocolTest, RangesAreInTheNegotiatedUnit)
{
    // The four escaped bytes are a single character in UTF-8. It stands before the faulty element
    // on the same line, so every column after it depends on the unit.
    const std::string text = std::string("<?xml version=\"1.0\"?>\n<serviceOffering>\xF0\x9F\x98\x80<ApplicationId>{") +
                             kId + "}</ApplicationId>\n    <VersionNumber>1</VersionNumber>\n</serviceOffering>\n";
    const struct {
        const char* name;
        QJsonObject capabilities;
        // 17 for <serviceOffering>, then the character, then 15 for <ApplicationId>. The character
        // takes 2 units in UTF-16 and 4 in UTF-8, so the brace is at column 34 or 36. Counting
        // code points would give 33, which matches neither.
        int column;
    } table[] = {
        {"UTF-16", QJsonObject(), 17 + 2 + 15},
        {"UTF-8", QJsonObject{{q("general"), QJsonObject{{q("positionEncodings"), QJsonArray{q("utf-8")}}}}},
         17 + 4 + 15},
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
        const int id = client.request(
            q("textDocument/hover"),
            QJsonObject{{q("textDocument"), textDocument(q("untitled:u"))}, {q("position"), position(1, row.column)}});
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
    // toObject gives a copy, so the changed document has to be inserted into the parameters again
    // below; without that the mark would not be sent.
    QJsonObject document = open.value(q("textDocument")).toObject();
    document.insert(q("text"), QString(QChar(0xFEFF)) + document.value(q("text")).toString());
    open.insert(q("textDocument"), document);
    client.notify(q("textDocument/didOpen"), open);
    const std::optional<QJsonObject> published = client.diagnostics(q("untitled:h"));
    ASSERT_TRUE(published);
    // An ASSERT, since the hover below makes no sense if another diagnostic comes first.
    ASSERT_EQ(jsonText(at(*published, "diagnostics.0.code")), "\"byte-order-mark\"");
    const std::optional<QJsonObject> hover = client.answer(
        client.request(q("textDocument/hover"), QJsonObject{{q("textDocument"), textDocument(q("untitled:h"))},
                                                            {q("position"), position(0, 0)}}));
    ASSERT_TRUE(hover);
    const ToolRun explained = oskaval({"explain", "byte-order-mark"});
    ASSERT_EQ(explained.status, 0);
    // The second line of the printed entry is the one looked for in the hover.
    const std::string paragraph = lines(explained.out).at(1);
    QString shown = at(*hover, "result.contents.value").toString();
    // Only the hover is stripped, so the comparison works as long as the printed paragraph holds
    // no backslash of its own.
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
    // QJsonDocument writes valid UTF-8, so the bad byte cannot pass through it. The message is
    // built with a placeholder, and the raw bytes are put in once it is serialized.
    QByteArray body = QJsonDocument(QJsonObject{{q("jsonrpc"), q("2.0")},
                                                {q("method"), q("textDocument/didOpen")},
                                                {q("params"), opened(q("untitled:latin"), documentOf("XXXX"))}})
                          .toJson(QJsonDocument::Compact);
    // In UTF-8 the byte E9 announces two continuation bytes; with ASCII after it the sequence is
    // broken. The placeholder must occur nowhere else in the message, since every occurrence is
    // replaced.
    body.replace("XXXX", "caf\xE9");
    client.sendBody(body);
    const std::optional<QJsonObject> published = client.diagnostics(q("untitled:latin"));
    ASSERT_TRUE(published);
    // The fault is reported as a diagnostic of the buffer, not as a parse error of the message,
    // although the message itself carried the bad byte.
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
    // Has to be even: even versions carry the good text, and the last one is version 200.
    constexpr int kChanges = 200;
    // Starts at 2 because opening the buffer was version 1. Nothing is read between the sends, so
    // the changes can pile up in the server.
    for (int version = 2; version <= kChanges; ++version)
        client.notify(q("textDocument/didChange"),
                      QJsonObject{{q("textDocument"), QJsonObject{{q("uri"), uri}, {q("version"), version}}},
                                  {q("contentChanges"),
                                   QJsonArray{QJsonObject{
                                       {q("text"), QString::fromStdString(documentOf(version % 2 ? "{x}" : kId))}}}}});
    int last = 0;
    int published = 0;
    // Runs until the last version arrives, not for a number of messages, because how many texts
    // are skipped differs from run to run. If the last one never came, the ASSERT below would end
    // the test.
    while (last < kChanges) {
        const std::optional<QJsonObject> diagnostics = client.diagnostics(uri);
        ASSERT_TRUE(diagnostics) << "after version " << last;
        const int version = at(*diagnostics, "version").toInt();
        // Strictly greater, so a version published twice fails too. Starting from 0 lets version 1
        // pass.
        EXPECT_GT(version, last);
        // The text opened (version 1) and every even one are taken.
        EXPECT_EQ(at(*diagnostics, "diagnostics").toArray().isEmpty(), version == 1 || version % 2 == 0) << version;
        last = version;
        ++published;
    }
    EXPECT_EQ(last, kChanges);
    // Kept in the test report and not checked, since the number depends on timing.
    RecordProperty("published", published);
    client.notify(q("exit"), QJsonObject());
    client.finish();
}

// A buffer whose URI names no local file is judged alone, whatever the
// URI holds.
TEST(LspProtocolTest, ABufferOfAnyUriIsJudged)
{
    LspClient client;
    client.initialize();
    // One server takes all of these in turn and the buffers stay open, so a URI it could not cope
    // with would also show in the rows after it.
    for (const char* uri : {"untitled:Untitled-1", "https://example.org/updateinfo/a.xml", "file://host/share/a.xml",
                            "not a URI at all", "file:///"}) {
        SCOPED_TRACE(uri);
        // The text is faulty on purpose: an empty list could not be told from a buffer that was
        // passed over.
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
    // GTEST_SKIP returns from the test, so nothing below it runs in such a build.
    GTEST_SKIP() << "the sanitizers' own memory is counted too";
#endif
    TempFolder folder;
    // The header declares 250,000,000 bytes, but only 100,017 follow: 17 of JSON and 100,000
    // spaces. The message is never completed, and the end of the input has to end the server.
    const std::string input = folder.write("input", "Content-Length: 250000000\r\n\r\n{\"jsonrpc\":\"2.0\"," +
                                                        std::string(100000, ' '));
    const long long peak = peakMemoryOf({"lsp"}, input);
    // Without this, a measurement that failed with zero or a negative number would pass the limit
    // below.
    ASSERT_GT(peak, 0);
    // 64 MiB, or 67,108,864 bytes: room for the program itself, yet far below the declared length,
    // so reserving that length and touching it would fail here.
    EXPECT_LT(peak, 64ll << 20);
}
#endif

}  // namespace
