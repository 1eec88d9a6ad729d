// oskaval lsp over pipes with the catalogue on disk: a buffer judged in its
// catalogue as check judges its text given as the file, the project file's
// rules, the quick fixes applied in turn, and the catalogue read again as
// it changes.
#include "LspClient.h"
#include "LspMessages.h"
#include "TempFolder.h"
#include "ToolRun.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

namespace {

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
TEST(LspCatalogueTest, ABufferBelowAnUpdateFolderIsJudgedInItsCatalogue)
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
    EXPECT_TRUE(messages.front().contains(QFileInfo(QString::fromStdString(first)).fileName()))
        << messages.front().toStdString();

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
TEST(LspCatalogueTest, TheProjectFileNamesTheCatalogueAndItsRules)
{
    TempFolder root;
    root.write("catalogue/updateinfo/" + std::string(kId) + ".xml", documentOf(kId));
    root.write("project/.oskaval",
               "[check]\nvar-path = ../catalogue\nignore = misnamed-file\nerror = duplicate-application-id\n");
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
TEST(LspCatalogueTest, NoRenameForAClientWithoutResourceOperations)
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
// leaves a buffer without a diagnostic, which the catalogue takes. A name
// in the wrong case in both its tags takes one quick fix.
TEST(LspCatalogueTest, EveryQuickFixInTurnLeavesABufferTheCatalogueTakes)
{
    const std::string id = kId;
    const struct {
        const char* name;
        std::string text;
        int fixes = 0;  // the quick fixes it takes, where the test knows
    } table[] = {
        {"a byte-order mark", "\xEF\xBB\xBF" + documentOf(id)},
        {"single quotes and an encoding", documentOf(id, "<?xml version='1.0' encoding='UTF-8'?>")},
        {"braces around the identifier, CR LF line ends",
         "<?xml version=\"1.0\"?>\r\n<serviceOffering>\r\n  <ApplicationId>{" + id +
             "}</ApplicationId>\r\n  <VersionNumber>2</VersionNumber>\r\n</serviceOffering>\r\n"},
        {"elements out of order", "<serviceOffering>\n<VersionNumber>4</VersionNumber>\n<ApplicationId>" + id +
                                      "</ApplicationId>\n</serviceOffering>\n"},
        {"a name in another case",
         "<serviceOffering>\n<applicationid>" + id +
             "</applicationid>\n<VersionNumber>4</VersionNumber>\n</serviceOffering>\n",
         1},
        {"the root's name in another case",
         "<ServiceOffering>\n<ApplicationId>" + id +
             "</ApplicationId>\n<VersionNumber>4</VersionNumber>\n</ServiceOffering>\n",
         1},
        {"three faults at once",
         "\xEF\xBB\xBF" + documentOf(" " + id + " ", "<?xml version=\"1.0\" standalone=\"yes\"?>")},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        LspClient client;
        client.initialize(QJsonObject{{q("general"), QJsonObject{{q("positionEncodings"), QJsonArray{q("utf-8")}}}}});
        const QString uri = q("untitled:fix");
        // The text as characters: QtCore drops a byte-order mark it decodes
        // at the start of bytes.
        const auto asJson = [](const std::string& text) {
            return text.compare(0, 3, "\xEF\xBB\xBF") == 0
                       ? QString(QChar(0xFEFF)) + QString::fromStdString(text.substr(3))
                       : QString::fromStdString(text);
        };
        QJsonObject open = opened(uri, std::string());
        open.insert(q("textDocument"), QJsonObject{{q("uri"), uri},
                                                   {q("languageId"), q("xml")},
                                                   {q("version"), 1},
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
            const std::optional<QJsonObject> actions = client.answer(
                client.request(q("textDocument/codeAction"),
                               QJsonObject{{q("textDocument"), textDocument(uri)},
                                           {q("range"), range(0, 0, 99, 0)},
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
        if (row.fixes != 0) {
            EXPECT_EQ(fixes, row.fixes);
        }
        ToolSetting setting;
        setting.input = text;
        const ToolRun checked = oskaval({"check", "-"}, setting);
        EXPECT_EQ(checked.status, 0) << checked.out;
        client.notify(q("exit"), QJsonObject());
        client.finish();
    }
}

// The catalogue on disk as it is at each judgement: a document that comes,
// changes or goes between two changes of the buffer is seen by the second.
TEST(LspCatalogueTest, TheCatalogueIsReadAsItIsAtEachChange)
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
                                  {q("contentChanges"),
                                   QJsonArray{QJsonObject{{q("text"), QString::fromStdString(documentOf(kId))}}}}});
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
TEST(LspCatalogueTest, ASaveJudgesEveryOpenBufferAgain)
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

// A client that watches files for the server is asked to tell of the
// documents' and project files' changes, and each change judges the open
// buffers again.
TEST(LspCatalogueTest, WatchedFilesJudgeTheOpenBuffersAgain)
{
    TempFolder root;
    const std::string own = root.write("var/updateinfo/" + std::string(kId) + ".xml", documentOf(kId));
    LspClient client;
    client.initialize(QJsonObject{
        {q("workspace"), QJsonObject{{q("didChangeWatchedFiles"), QJsonObject{{q("dynamicRegistration"), true}}}}}});
    const std::optional<QJsonObject> registration = client.serverRequest(q("client/registerCapability"));
    ASSERT_TRUE(registration);
    EXPECT_EQ(jsonText(at(*registration, "params.registrations.0.method")), "\"workspace/didChangeWatchedFiles\"");
    const QJsonArray watchers = at(*registration, "params.registrations.0.registerOptions.watchers").toArray();
    EXPECT_EQ(watchers.size(), 2);
    // The documents' watcher takes every name the walk takes, in any case,
    // at any depth below an update folder.
    const QString glob = at(watchers.at(0), "globPattern").toString();
    EXPECT_TRUE(glob.startsWith(q("**/updateinfo/**/"))) << glob.toStdString();
    const QRegularExpression names(
        QRegularExpression::wildcardToRegularExpression(glob.mid(glob.lastIndexOf('/') + 1)));
    for (const char* name : {"a.xml", "b.XML", "c.Xml"})
        EXPECT_TRUE(names.match(q(name)).hasMatch()) << name << " " << glob.toStdString();
    EXPECT_FALSE(names.match(q("d.xml.txt")).hasMatch()) << glob.toStdString();
    client.send(QJsonObject{{q("id"), registration->value(q("id"))}, {q("result"), QJsonValue::Null}});

    client.notify(q("textDocument/didOpen"), opened(uriOf(own), documentOf(kId)));
    std::optional<QJsonObject> published = client.diagnostics(uriOf(own));
    ASSERT_TRUE(published);
    EXPECT_EQ(jsonText(at(*published, "diagnostics")), "[]");
    const std::string other = root.write("var/updateinfo/other.xml", documentOf(kId));
    client.notify(q("workspace/didChangeWatchedFiles"),
                  QJsonObject{{q("changes"), QJsonArray{QJsonObject{{q("uri"), uriOf(other)}, {q("type"), 1}}}}});
    published = client.diagnostics(uriOf(own));
    ASSERT_TRUE(published);
    EXPECT_EQ(jsonText(at(*published, "diagnostics.0.code")), "\"duplicate-application-id\"");
    // The answer to the server's request was taken as an answer, and the
    // server goes on.
    ASSERT_TRUE(client.answer(client.request(q("shutdown"), QJsonObject())));
    client.notify(q("exit"), QJsonObject());
    EXPECT_EQ(client.finish(), 0);
}

// A client that does not watch files is asked for nothing.
TEST(LspCatalogueTest, NoWatchRequestForAClientThatWatchesNothing)
{
    LspClient client;
    client.initialize();
    ASSERT_TRUE(client.answer(client.request(q("shutdown"), QJsonObject())));
    client.notify(q("exit"), QJsonObject());
    EXPECT_EQ(client.finish(), 0);
    for (const QJsonObject& message : client.received())
        EXPECT_FALSE(message.contains(q("method"))) << jsonText(message);
}

// The action that makes every repair at once, as an editor asks for it on
// save: asked for by its kind or a kind above it, never without.
TEST(LspCatalogueTest, EveryRepairAtOnceWhenAskedForByKind)
{
    const std::string broken = "\xEF\xBB\xBF" +
                               documentOf(" " + std::string(kId) + " ", "<?xml version='1.0' standalone='yes'?>");
    const struct {
        const char* name;
        QJsonValue only;
        std::vector<std::string> kinds;
    } table[] = {
        // The mark, the quotes, the attribute and the blanks.
        {"no kind: the quick fixes",
         QJsonValue(QJsonValue::Undefined),
         {"quickfix", "quickfix", "quickfix", "quickfix"}},
        {"source", QJsonArray{q("source")}, {"source.fixAll.oskaval"}},
        {"source.fixAll", QJsonArray{q("source.fixAll")}, {"source.fixAll.oskaval"}},
        {"another source action", QJsonArray{q("source.organizeImports")}, {}},
        {"refactor", QJsonArray{q("refactor")}, {}},
    };
    LspClient client;
    client.initialize(QJsonObject{{q("general"), QJsonObject{{q("positionEncodings"), QJsonArray{q("utf-8")}}}}});
    const QString uri = q("untitled:all");
    QJsonObject open = opened(uri, std::string());
    open.insert(q("textDocument"),
                QJsonObject{{q("uri"), uri},
                            {q("languageId"), q("xml")},
                            {q("version"), 1},
                            {q("text"), QString(QChar(0xFEFF)) + QString::fromStdString(broken.substr(3))}});
    client.notify(q("textDocument/didOpen"), open);
    ASSERT_TRUE(client.diagnostics(uri));
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        QJsonObject context{{q("diagnostics"), QJsonArray()}};
        if (!row.only.isUndefined())
            context.insert(q("only"), row.only);
        const std::optional<QJsonObject> actions = client.answer(
            client.request(q("textDocument/codeAction"), QJsonObject{{q("textDocument"), textDocument(uri)},
                                                                     {q("range"), range(0, 0, 99, 0)},
                                                                     {q("context"), context}}));
        ASSERT_TRUE(actions);
        std::vector<std::string> kinds;
        for (const QJsonValue action : at(*actions, "result").toArray())
            kinds.push_back(at(action, "kind").toString().toStdString());
        EXPECT_EQ(kinds, row.kinds);
    }
    // Made in turn until nothing is left, it leaves a document the
    // catalogue takes.
    std::string text = broken;
    for (int version = 2;; ++version) {
        const std::optional<QJsonObject> actions = client.answer(
            client.request(q("textDocument/codeAction"),
                           QJsonObject{{q("textDocument"), textDocument(uri)},
                                       {q("range"), range(0, 0, 0, 0)},
                                       {q("context"), QJsonObject{{q("only"), QJsonArray{q("source.fixAll")}}}}}));
        ASSERT_TRUE(actions);
        const QJsonArray found = at(*actions, "result").toArray();
        if (found.isEmpty())
            break;
        ASSERT_LT(version, 6);
        text = applied(text, at(found.at(0), "edit").toObject(), uri);
        client.notify(q("textDocument/didChange"),
                      QJsonObject{{q("textDocument"), QJsonObject{{q("uri"), uri}, {q("version"), version}}},
                                  {q("contentChanges"),
                                   QJsonArray{QJsonObject{
                                       {q("text"), text.compare(0, 3, "\xEF\xBB\xBF") == 0
                                                       ? QString(QChar(0xFEFF)) + QString::fromStdString(text.substr(3))
                                                       : QString::fromStdString(text)}}}}});
        const std::optional<QJsonObject> published = client.diagnostics(uri);
        ASSERT_TRUE(published);
    }
    ToolSetting setting;
    setting.input = text;
    EXPECT_EQ(oskaval({"check", "-"}, setting).status, 0) << text;
    client.notify(q("exit"), QJsonObject());
    client.finish();
}

// A misnamed file is offered the rename to its identifier only where the
// identifier can begin a file name, as fix renames it: an identifier that
// is no UUID (here with a "/", which would name a folder) is told, not
// made the file's name.
TEST(LspCatalogueTest, NoRenameToAnIdentifierThatIsNoUuid)
{
    TempFolder root;
    const std::string id = "team/off-ring-abcd-efgh-ijklmnopqrst";
    const std::string path = root.write("var/updateinfo/offering.xml", documentOf(id));
    LspClient client;
    client.initialize(renamingClient());
    const auto [codes, messages] = openFile(client, path);
    EXPECT_EQ(codes, (std::vector<std::string>{"misnamed-file", "not-a-uuid"}));
    EXPECT_EQ(codes, checkedAsFile(path, root.pathOf("var")));
    const std::optional<QJsonObject> fixes = client.answer(client.request(
        q("textDocument/codeAction"), QJsonObject{{q("textDocument"), textDocument(uriOf(path))},
                                                  {q("range"), range(0, 0, 5, 0)},
                                                  {q("context"), QJsonObject{{q("diagnostics"), QJsonArray()}}}}));
    ASSERT_TRUE(fixes);
    EXPECT_EQ(jsonText(at(*fixes, "result")), "[]");
    client.notify(q("exit"), QJsonObject());
    client.finish();
}

// A buffer of a file not saved yet, in folders not made yet below an
// update folder, is judged in that folder's catalogue, as it will be once
// saved.
TEST(LspCatalogueTest, ANewFileInNewFoldersIsJudgedInItsCatalogue)
{
    TempFolder root;
    root.write("var/updateinfo/a/" + std::string(kOtherId) + ".xml", documentOf(kOtherId));
    const std::string path = root.pathOf("var/updateinfo/new/deeper/" + std::string(kOtherId) + ".xml");
    LspClient client;
    client.initialize();
    client.notify(q("textDocument/didOpen"), opened(uriOf(path), documentOf(kOtherId)));
    const std::optional<QJsonObject> published = client.diagnostics(uriOf(path));
    ASSERT_TRUE(published);
    EXPECT_EQ(at(*published, "diagnostics.0.code").toString(), q("duplicate-application-id"));
    EXPECT_EQ(at(*published, "diagnostics").toArray().size(), 1);
    client.notify(q("exit"), QJsonObject());
    client.finish();
}

// The buffer's own file is found in its catalogue however either is
// named: through a linked folder, or the file through a link of another
// name. It never binds its own identifier twice.
TEST(LspCatalogueTest, TheBuffersOwnFileIsFoundThroughLinks)
{
    if (!TempFolder::canLink())
        GTEST_SKIP() << "this system makes no symbolic links";
    TempFolder root;
    const std::string file = root.write("real/updateinfo/a/" + std::string(kId) + ".xml", documentOf(kId));
    root.link(root.pathOf("real"), "linked");
    root.link(file, "real/updateinfo/" + std::string(kId) + ".link.xml");
    // The file is met by the walk under its own name and under the link's;
    // the buffer, opened by its path or through the linked folder, is
    // neither of them a second time.
    LspClient client;
    client.initialize();
    for (const std::string& path : {file, root.pathOf("linked/updateinfo/a/" + std::string(kId) + ".xml")}) {
        SCOPED_TRACE(path);
        client.notify(q("textDocument/didOpen"), opened(uriOf(path), documentOf(kId)));
        const std::optional<QJsonObject> published = client.diagnostics(uriOf(path));
        ASSERT_TRUE(published);
        EXPECT_EQ(jsonText(at(*published, "diagnostics")), "[]");
    }
    client.notify(q("exit"), QJsonObject());
    client.finish();
}

#ifndef _WIN32
// Links of the catalogue to files in two folders whose names differ only
// in a byte that does not decode lead to two files: the buffer of one is
// told that the other binds its identifier, as check tells it.
TEST(LspCatalogueTest, LinksToFoldersThatDifferInAByteThatDoesNotDecodeAreTwoFiles)
{
    TempFolder root;
    root.write("d\xFE/" + std::string(kId) + ".xml", documentOf(kId));
    root.write("d\xFF/" + std::string(kId) + ".xml", documentOf(kId));
    root.link(root.pathOf("d\xFE/" + std::string(kId) + ".xml"), "var/updateinfo/" + std::string(kId) + ".xml");
    root.link(root.pathOf("d\xFF/" + std::string(kId) + ".xml"), "var/updateinfo/" + std::string(kId) + ".2.xml");
    const std::string path = root.pathOf("var/updateinfo/" + std::string(kId) + ".xml");
    LspClient client;
    client.initialize();
    const auto [codes, messages] = openFile(client, path);
    EXPECT_EQ(codes, std::vector<std::string>{"duplicate-application-id"});
    EXPECT_EQ(codes, checkedAsFile(path, root.pathOf("var")));
    client.notify(q("exit"), QJsonObject());
    client.finish();
}
#endif

}  // namespace
