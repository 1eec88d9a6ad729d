// The findings' formats on their own: the GitHub commands' escaping, the
// names of files and their URIs, the places of warnings in UTF-16 code
// units, and the structure of a SARIF log.
#include "catalogue/Faults.h"
#include "catalogue/DocumentText.h"
#include "Findings.h"
#include "SarifLog.h"
#include "catalogue/Place.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace oskaval;
using namespace oskaval::tool;

TEST(FindingFormatsTest, GithubEscapesItsCommandCharacters)
{
    const struct {
        std::string text, data, property;
    } cases[] = {
        {"plain words", "plain words", "plain words"},
        {"100% sure", "100%25 sure", "100%25 sure"},
        {"%25 already", "%2525 already", "%2525 already"},
        {"one\ntwo\r\nthree", "one%0Atwo%0D%0Athree", "one%0Atwo%0D%0Athree"},
        {"a,b:c", "a,b:c", "a%2Cb%3Ac"},
        {"::error::", "::error::", "%3A%3Aerror%3A%3A"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(githubEscapedData(c.text), c.data);
        EXPECT_EQ(githubEscapedProperty(c.text), c.property);
    }
}

TEST(FindingFormatsTest, CommandsAndLinesCarryThePlaceWhereThereIsOne)
{
    const Finding placed{QStringLiteral("/w/a,b.xml"), Finding::Severity::Error, "shape-mismatch", "expected \"?>\"",
                         FilePlace{2, 7, 5}};
    const Finding unplaced{QStringLiteral("/elsewhere/c.xml"), Finding::Severity::Warning, "misnamed-file",
                           "50% off:\nnow", std::nullopt};
    EXPECT_EQ(gccLine(placed), "/w/a,b.xml:2:7: error: expected \"?>\" [shape-mismatch]\n");
    // Text from outside is escaped as text is before the command's escaping.
    EXPECT_EQ(gccLine(unplaced), "/elsewhere/c.xml: warning: 50% off:\\nnow [misnamed-file]\n");
    EXPECT_EQ(githubCommand(unplaced), "::warning file=/elsewhere/c.xml,title=misnamed-file::50%25 off:\\nnow\n");
}

TEST(FindingFormatsTest, FilesAreNamedBelowTheWorkingFolderWhereTheyLie)
{
    const QString work = QStringLiteral("/home/u/repo");
    const struct {
        const char* file;
        const char* path;
        bool relative;
        const char* uri;
    } cases[] = {
        {"updateinfo/a.xml", "updateinfo/a.xml", true, "updateinfo/a.xml"},
        {"./updateinfo/./b.xml", "updateinfo/b.xml", true, "updateinfo/b.xml"},
        {"/home/u/repo/x/c d.xml", "x/c d.xml", true, "x/c%20d.xml"},
        {"../other/e.xml", "/home/u/other/e.xml", false, "file:///home/u/other/e.xml"},
        {"/home/u/repository/f.xml", "/home/u/repository/f.xml", false, "file:///home/u/repository/f.xml"},
        {"\xC3\xA9,%#?.xml", "\xC3\xA9,%#?.xml", true, "%C3%A9%2C%25%23%3F.xml"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const ArtifactPath path = artifactPath(QString::fromUtf8(c.file), work);
        EXPECT_EQ(path.path, c.path);
        EXPECT_EQ(path.relative, c.relative);
        EXPECT_EQ(artifactUri(path), c.uri);
    }
    EXPECT_EQ(artifactUri(ArtifactPath{"C:/Users/a.xml", false}), "file:///C:/Users/a.xml");
    EXPECT_TRUE(artifactPath(QString::fromLatin1(kStandardInputName), work).path.empty());
}

TEST(FindingFormatsTest, WarningPlacesCountBytesAndUtf16CodeUnits)
{
    // "é" is two bytes and one unit, U+1F600 four bytes and two units, a
    // byte outside UTF-8 one of each; a carriage return ends no line.
    const struct {
        std::string text;
        unsigned long line, column, utf16Column;
    } cases[] = {
        {"<?xml version=\"1.0\"?>\n<serviceOffering>\n  <ApplicationId>", 3, 3, 3},
        {"<?xml version=\"1.0\"?>\r\n<serviceOffering>\r\n\t<ApplicationId>", 3, 2, 2},
        {"<serviceOffering>\xC3\xA9<ApplicationId>", 1, 20, 19},
        {"<serviceOffering>\xF0\x9F\x98\x80<ApplicationId>", 1, 22, 20},
        {"<serviceOffering>\x93<ApplicationId>", 1, 19, 19},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const DocumentPlaces places = documentPlaces(DocumentText(c.text + "x</ApplicationId>"));
        ASSERT_TRUE(places.applicationId.has_value());
        EXPECT_EQ(places.applicationId->line, c.line);
        EXPECT_EQ(places.applicationId->column, c.column);
        EXPECT_EQ(places.applicationId->utf16Column, c.utf16Column);
        EXPECT_FALSE(places.nul.has_value());
    }
    const DocumentPlaces nul = documentPlaces(DocumentText(std::string("<a>\n\xC3\xA9\0tail", 10)));
    ASSERT_TRUE(nul.nul.has_value());
    EXPECT_EQ(nul.nul->line, 2u);
    EXPECT_EQ(nul.nul->column, 3u);
    EXPECT_EQ(nul.nul->utf16Column, 2u);
}

// A log put together from its pieces is one SARIF 2.1.0 document: one run,
// the driver with a rule per code in the table's order, and results that
// name their rule by id and by index.
TEST(FindingFormatsTest, SarifLogIsOneRunWithARulePerCode)
{
    SarifLog log("9.8.7", QStringLiteral("/w"));
    std::string text = log.begin();
    text += log.result(Finding{QStringLiteral("/w/u/a.xml"), Finding::Severity::Error, "shape-mismatch", "m1",
                               FilePlace{3, 9, 8}});
    text += log.result(Finding{QString::fromLatin1(kStandardInputName), Finding::Severity::Warning, "not-a-uuid", "m2",
                               std::nullopt});
    text += log.end();
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(text), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString() << "\n" << text;
    const QJsonObject root = document.object();
    EXPECT_EQ(root.value("version").toString(), "2.1.0");
    EXPECT_TRUE(root.value("$schema").toString().endsWith("sarif-2.1.0.json"));
    ASSERT_EQ(root.value("runs").toArray().size(), 1);
    const QJsonObject run = root.value("runs").toArray().at(0).toObject();
    EXPECT_EQ(run.value("columnKind").toString(), "utf16CodeUnits");
    EXPECT_EQ(run.value("originalUriBaseIds").toObject().value("%SRCROOT%").toObject().value("uri").toString(),
              "file:///w/");
    const QJsonObject driver = run.value("tool").toObject().value("driver").toObject();
    EXPECT_EQ(driver.value("name").toString(), "oskaval");
    EXPECT_EQ(driver.value("version").toString(), "9.8.7");
    const QJsonArray rules = driver.value("rules").toArray();
    ASSERT_EQ(static_cast<std::size_t>(rules.size()), codeTable().size());
    for (std::size_t i = 0; i < codeTable().size(); ++i) {
        const CodeEntry& entry = codeTable()[i];
        const QJsonObject rule = rules.at(static_cast<int>(i)).toObject();
        SCOPED_TRACE(entry.code);
        EXPECT_EQ(rule.value("id").toString().toStdString(), entry.code);
        EXPECT_EQ(rule.value("fullDescription").toObject().value("text").toString().toStdString(), entry.entry);
        EXPECT_EQ(rule.value("defaultConfiguration").toObject().value("level").toString(),
                  std::string(entry.kind) == "warning" ? "warning" : "error");
    }

    const QJsonArray results = run.value("results").toArray();
    ASSERT_EQ(results.size(), 2);
    const QJsonObject first = results.at(0).toObject();
    EXPECT_EQ(first.value("ruleId").toString(), "shape-mismatch");
    EXPECT_EQ(rules.at(first.value("ruleIndex").toInt()).toObject().value("id").toString(), "shape-mismatch");
    EXPECT_EQ(first.value("level").toString(), "error");
    EXPECT_EQ(first.value("message").toObject().value("text").toString(), "m1");
    const QJsonObject location =
        first.value("locations").toArray().at(0).toObject().value("physicalLocation").toObject();
    EXPECT_EQ(location.value("artifactLocation").toObject().value("uri").toString(), "u/a.xml");
    EXPECT_EQ(location.value("artifactLocation").toObject().value("uriBaseId").toString(), "%SRCROOT%");
    EXPECT_EQ(location.value("region").toObject().value("startLine").toInt(), 3);
    EXPECT_EQ(location.value("region").toObject().value("startColumn").toInt(), 8);

    const QJsonObject second = results.at(1).toObject();
    EXPECT_EQ(second.value("level").toString(), "warning");
    const QJsonObject input =
        second.value("locations").toArray().at(0).toObject().value("physicalLocation").toObject();
    EXPECT_FALSE(input.contains("region"));
    EXPECT_FALSE(input.value("artifactLocation").toObject().contains("uri"));
    EXPECT_EQ(input.value("artifactLocation").toObject().value("description").toObject().value("text").toString(),
              "standard input");
}
