// lsp judges with check's verdict: the sample catalogue's documents, each
// opened in its place, and mutated documents, each get from the language
// server what 'oskaval check' says of the same file: taken or refused, the
// refusal's code and place, the warnings' codes.
#include "DocumentVariants.h"
#include "LspClient.h"
#include "TempFolder.h"
#include "ToolRun.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

QString q(const char* text) { return QString::fromUtf8(text); }

std::string readFile(const QString& path)
{
    // A file that cannot be opened gives the same empty string as an empty file.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

// The byte offset of check's place: lines end at line feeds, columns count
// bytes.
std::size_t offsetOfCheckPlace(const std::string& text, int line, int column)
{
    std::size_t start = 0;
    for (int i = 1; i < line; ++i)
        start = text.find('\n', start) + 1;
    return start + static_cast<std::size_t>(column - 1);
}

// The byte offset of a position counted in bytes, its lines ending as the
// protocol's do: at "\n", "\r\n" or a lone "\r".
std::size_t offsetOfPosition(const std::string& text, int line, int character)
{
    std::size_t start = 0;
    for (int i = 0; i < line && start < text.size(); ++i) {
        const std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos)
            return text.size();
        // compare() stops at the text's end, so a "\r" as the last byte counts as a break of one
        // byte.
        start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
    // The character is added as a number of bytes, which holds only because utf8Client() asks for
    // positions in UTF-8.
    return start + static_cast<std::size_t>(character);
}

// Documents that compare() skips are not counted, so the tests can demand a minimum and do not
// pass on having compared nothing.
struct Compared {
    int documents = 0;
    int refused = 0;
};

// Opens each file that `checked` (check's JSON) judged in `client` and
// compares the two verdicts.
void compare(LspClient& client, const QJsonArray& checked, Compared& compared)
{
    for (const QJsonValue entry : checked) {
        const QString file = entry.toObject().value(q("file")).toString();
        if (file.isEmpty())
            continue;
        SCOPED_TRACE(file.toStdString());
        const std::string bytes = readFile(file);
        // Decoding replaces bytes that are no UTF-8, so such a text does not come back the same
        // and is skipped.
        if (QString::fromUtf8(bytes.data(), static_cast<int>(bytes.size())).toUtf8().toStdString() != bytes)
            continue;  // JSON carries no byte outside UTF-8
        const QString uri = QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()).toString();
        client.notify(q("textDocument/didOpen"),
                      QJsonObject{{q("textDocument"), QJsonObject{{q("uri"), uri},
                                                                  {q("languageId"), q("xml")},
                                                                  {q("version"), 1},
                                                                  {q("text"), QString::fromStdString(bytes)}}}});
        const std::optional<QJsonObject> published = client.diagnostics(uri);
        client.notify(q("textDocument/didClose"), QJsonObject{{q("textDocument"), QJsonObject{{q("uri"), uri}}}});
        // Closing a document must bring a second publication for its uri. It is taken here, before
        // the next document is opened.
        const std::optional<QJsonObject> cleared = client.diagnostics(uri);
        EXPECT_TRUE(published && cleared);
        // A missing publication fails the test, but the remaining documents are still compared.
        if (!published || !cleared)
            continue;

        std::vector<std::string> errors, warnings;
        std::vector<std::size_t> errorsAt;
        for (const QJsonValue diagnostic : published->value(q("diagnostics")).toArray()) {
            const QJsonObject one = diagnostic.toObject();
            const std::string code = one.value(q("code")).toString().toStdString();
            // Severity 1 is an error in the protocol; any other value is counted as a warning.
            // Only errors keep their place, and of the range only its start.
            if (one.value(q("severity")).toInt() == 1) {
                errors.push_back(code);
                const QJsonObject start = one.value(q("range")).toObject().value(q("start")).toObject();
                errorsAt.push_back(
                    offsetOfPosition(bytes, start.value(q("line")).toInt(), start.value(q("character")).toInt()));
            } else {
                warnings.push_back(code);
            }
        }
        const QJsonObject verdict = entry.toObject();
        // Any result but SUCCESS takes the refused branch, which demands at least one error from
        // the server.
        const bool taken = verdict.value(q("result")).toString() == q("SUCCESS");
        ++compared.documents;
        if (taken) {
            EXPECT_TRUE(errors.empty());
        } else {
            ++compared.refused;
            // Every fault in check's order, the first the library's verdict.
            std::vector<std::string> checkErrors;
            std::vector<std::size_t> checkErrorsAt;
            // Without a list of faults the verdict itself stands for the only one, as it carries
            // the same keys: code, line and column.
            const QJsonArray faults = verdict.contains(q("faults")) ? verdict.value(q("faults")).toArray()
                                                                    : QJsonArray{verdict};
            for (const QJsonValue fault : faults) {
                checkErrors.push_back(fault.toObject().value(q("code")).toString().toStdString());
                // A fault may come without a place, so this list can be shorter than the list of
                // codes.
                if (fault.toObject().contains(q("line")))
                    checkErrorsAt.push_back(offsetOfCheckPlace(bytes, fault.toObject().value(q("line")).toInt(),
                                                               fault.toObject().value(q("column")).toInt()));
            }
            EXPECT_FALSE(errors.empty());
            if (!verdict.contains(q("faults"))) {
                // Until check's JSON lists every fault: its first.
                errors.resize(std::min<std::size_t>(errors.size(), 1));
                // This leaves one place if check gave one, and none if it did not.
                errorsAt.resize(std::min<std::size_t>(errorsAt.size(), checkErrorsAt.size()));
            }
            EXPECT_EQ(errors, checkErrors);
            // Places are matched to faults by index alone, so they are compared only when each
            // fault has one.
            if (checkErrorsAt.size() == checkErrors.size()) {
                EXPECT_EQ(errorsAt, checkErrorsAt);
            }
        }
        std::vector<std::string> checkWarnings;
        for (const QJsonValue warning : verdict.value(q("warnings")).toArray())
            checkWarnings.push_back(warning.toObject().value(q("code")).toString().toStdString());
        // Warnings are compared without regard to order, but a code that occurs twice must do so
        // on both sides. Errors stay unsorted, as their order is part of the verdict.
        std::sort(warnings.begin(), warnings.end());
        std::sort(checkWarnings.begin(), checkWarnings.end());
        EXPECT_EQ(warnings, checkWarnings);
    }
}

QJsonObject utf8Client()
{
    // With UTF-8 offered, the server can count characters in bytes, as check counts its columns.
    return QJsonObject{{q("general"), QJsonObject{{q("positionEncodings"), QJsonArray{q("utf-8")}}}}};
}

TEST(LspVerdictTest, TheSampleCatalogueAsCheckJudgesIt)
{
    const std::string var = std::string(OSKAVAL_SOURCE_DIR) + "/examples/var";
    const ToolRun checked = oskaval({"check", "--json", "--var-path", var});
    LspClient client;
    client.initialize(utf8Client());
    Compared compared;
    compare(client, json(checked.out).array(), compared);
    // Output that is not a JSON array would give compare() nothing to do; these minimums make that
    // a failure.
    EXPECT_GE(compared.documents, 3);
    EXPECT_GE(compared.refused, 1);
    client.notify(q("exit"), QJsonObject());
    client.finish();
}

TEST(LspVerdictTest, MutatedDocumentsAsCheckJudgesThem)
{
    // The folder must last until compare() is done, because that reads each variant from disk
    // again.
    TempFolder folder;
    DocumentVariants variants(4040);
    std::vector<std::string> arguments = {"check", "--json"};
    constexpr int kVariants = 300;
    // All variants go to a single run of check, whose JSON then holds the verdicts that compare()
    // walks through.
    for (int i = 0; i < kVariants; ++i)
        arguments.push_back(folder.write("variant-" + std::to_string(i) + ".xml", variants.next()));
    const ToolRun checked = oskaval(arguments);
    LspClient client;
    client.initialize(utf8Client());
    Compared compared;
    compare(client, json(checked.out).array(), compared);
    // Variants with bytes outside UTF-8 are skipped, so only half of the 300 must be compared, and
    // 75 refused.
    EXPECT_GE(compared.documents, kVariants / 2);
    EXPECT_GE(compared.refused, kVariants / 4);
    // The number actually compared goes into the test's report.
    RecordProperty("compared", compared.documents);
    client.notify(q("exit"), QJsonObject());
    client.finish();
}

}  // namespace
