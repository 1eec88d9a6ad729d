// The findings' formats on their own: the GitHub commands' escaping, the
// names of files and their URIs, the places of warnings in UTF-16 code
// units, and the structure of a SARIF log.
#include "catalogue/Faults.h"
#include "catalogue/DocumentText.h"
#include "Findings.h"
#include "GitlabReport.h"
#include "SarifLog.h"
#include "catalogue/Place.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace oskaval;
using namespace oskaval::tool;

// Both escapings replace the percent sign, carriage return and line feed; the property form also
// replaces comma and colon, which separate the properties of a command from each other and from
// its message. A percent sign is escaped even where it already looks like an escape, so "%25"
// becomes "%2525" and decodes to the same text again.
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
    // The three numbers of a FilePlace are line, byte column and UTF-16 column. They differ here
    // so that the expected "2:7" shows which column the gcc form takes: the byte column, not the
    // 5. The comma in the path stays as it is in that form.
    const Finding placed{QStringLiteral("/w/a,b.xml"), Finding::Severity::Error, oskaval::FaultCode::ShapeMismatch,
                         "expected \"?>\"", FilePlace{2, 7, 5}};
    const Finding unplaced{QStringLiteral("/elsewhere/c.xml"), Finding::Severity::Warning,
                           oskaval::FaultCode::MisnamedFile, "50% off:\nnow", std::nullopt};
    EXPECT_EQ(gccLine(placed), "/w/a,b.xml:2:7: error: expected \"?>\" [shape-mismatch]\n");
    // Text from outside is escaped as text is before the command's escaping.
    EXPECT_EQ(gccLine(unplaced), "/elsewhere/c.xml:1:1: warning: 50% off:\\nnow [misnamed-file]\n");
    // Unlike the gcc form, the command leaves the line and column out when there is no place. The
    // line feed has already become a backslash and an "n" by then, so only the percent sign is
    // left to escape, and no "%0A" appears.
    EXPECT_EQ(githubCommand(unplaced), "::warning file=/elsewhere/c.xml,title=misnamed-file::50%25 off:\\nnow\n");
}

// A name is made absolute against the working folder and cleaned of "." and ".." steps; what lies
// below the folder is then given relative to it, anything else as an absolute path. The path keeps
// its characters for people to read, while the URI percent-encodes the UTF-8 bytes, so "é" becomes
// "%C3%A9" and a space "%20".
TEST(FindingFormatsTest, FilesAreNamedBelowTheWorkingFolderWhereTheyLie)
{
    // The folder has to match as a whole name: "/home/u/repository" begins with the same letters
    // but does not lie below "/home/u/repo", which a plain prefix comparison would get wrong.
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
    // Standard input is no file and gets an empty path, whatever the working folder; the SARIF
    // test below expects a description in place of a URI for it.
    EXPECT_TRUE(artifactPath(QString::fromLatin1(kStandardInputName), work).path.empty());
}

// Columns count from 1 and point at the "<" of the element. "<serviceOffering>" takes 17 bytes, so
// after "é" the element begins at byte column 17 + 2 + 1 = 20 and unit column 17 + 1 + 1 = 19;
// after U+1F600 the two are 17 + 4 + 1 = 22 and 17 + 2 + 1 = 20.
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
        // Each case's text stops right after the opening tag, so its end is the point being
        // measured; the content and closing tag added here complete the element without moving its
        // place.
        const DocumentPlaces places = documentPlaces(DocumentText(c.text + "x</ApplicationId>"));
        // The optional is read on the following lines, so a lookup that found nothing has to end
        // the test here.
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
// the driver with a rule per code in the table's order, results that name
// their rule by id and by index, and the invocation that says how it ended.
TEST(FindingFormatsTest, SarifLogIsOneRunWithARulePerCode)
{
    SarifLog log("9.8.7.6", QStringLiteral("/w"));
    // The log is a stream of text pieces that make JSON only when joined in this order: begin(),
    // the results, then end() with the exit status and the failures of the run itself.
    std::string text = log.begin();
    text += log.result(Finding{QStringLiteral("/w/u/a.xml"), Finding::Severity::Error,
                               oskaval::FaultCode::ShapeMismatch, "m1", FilePlace{3, 9, 8}});
    text += log.result(Finding{QString::fromLatin1(kStandardInputName), Finding::Severity::Warning,
                               oskaval::FaultCode::NotAUuid, "m2", std::nullopt});
    text += log.result(Finding{QStringLiteral("/elsewhere/b.xml"), Finding::Severity::Error,
                               oskaval::FaultCode::ShapeMismatch, "m3", std::nullopt});
    // One failure with a code and one without: the first is expected to carry a descriptor that
    // names its code, the second just its message.
    text += log.end(3, {RunFailure{oskaval::FaultCode::FolderNotRead, "u/x: Permission denied"},
                        RunFailure{std::nullopt, "no DIR"}});
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(text), &error);
    // Everything below reads from this document. The text is printed with the error, as the
    // parser's message alone would not show which piece broke it.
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
    EXPECT_EQ(driver.value("version").toString(), "9.8.7.6");
    EXPECT_EQ(driver.value("semanticVersion").toString(), "9.8.7+6");
    const QJsonArray rules = driver.value("rules").toArray();
    // The loop below indexes both lists with the same number, so their sizes must agree before it
    // starts. Position counts as well as content, since results refer to a rule by its index.
    ASSERT_EQ(static_cast<std::size_t>(rules.size()), faultTable().size());
    for (std::size_t i = 0; i < faultTable().size(); ++i) {
        const FaultEntry& entry = faultTable()[i];
        const QJsonObject rule = rules.at(static_cast<int>(i)).toObject();
        SCOPED_TRACE(entry.code);
        EXPECT_EQ(rule.value("id").toString().toStdString(), entry.code);
        const QString name = rule.value("name").toString();
        // The code is in lower case with hyphens; the rule's name must begin with a capital and
        // have no hyphen.
        EXPECT_TRUE(!name.isEmpty() && name.at(0).isUpper() && !name.contains('-')) << name.toStdString();
        EXPECT_TRUE(rule.value("helpUri").toString().endsWith(QString::fromLatin1("#") + entry.code));
        EXPECT_EQ(rule.value("fullDescription").toObject().value("text").toString().toStdString(),
                  faultExplanation(entry));
        // The short description is the entry's first sentence.
        const std::string full = faultExplanation(entry);
        // Four checks together pin the brief text down to the first sentence: the full text begins
        // with it, it ends in a full stop, it holds no ". " within, and in the full text it is
        // followed by a space or by nothing. For "A b. C d." only "A b." passes; the whole text
        // fails the third check.
        const std::string brief = rule.value("shortDescription").toObject().value("text").toString().toStdString();
        EXPECT_EQ(full.compare(0, brief.size(), brief), 0) << brief;
        EXPECT_TRUE(!brief.empty() && brief.back() == '.') << brief;
        EXPECT_EQ(brief.find(". "), std::string::npos) << brief;
        EXPECT_TRUE(brief.size() == full.size() || full.compare(brief.size(), 1, " ") == 0) << brief;
        // Any kind other than "warning" must come out as the level "error".
        EXPECT_EQ(rule.value("defaultConfiguration").toObject().value("level").toString(),
                  std::string(faultKind(entry)) == "warning" ? "warning" : "error");
    }

    // The loop above compares the rules with the table they are made from, so a changed wording
    // passes there. This one text is spelled out in full and has to be edited along with its table
    // entry.
    for (const QJsonValue rule : rules) {
        if (rule.toObject().value("id").toString() == "misnamed-file") {
            EXPECT_EQ(rule.toObject().value("shortDescription").toObject().value("text").toString(),
                      "The file name does not begin with the document's ApplicationId, so a lookup of that "
                      "ApplicationId (oskaval show) does not find it, although the catalogue lists it.");
        }
    }

    const QJsonArray results = run.value("results").toArray();
    ASSERT_EQ(results.size(), 3);
    const QJsonObject first = results.at(0).toObject();
    EXPECT_EQ(first.value("ruleId").toString(), "shape-mismatch");
    // The index is followed into the rules rather than compared with a number, so a code added to
    // the table does not upset the test.
    EXPECT_EQ(rules.at(first.value("ruleIndex").toInt()).toObject().value("id").toString(), "shape-mismatch");
    EXPECT_EQ(first.value("level").toString(), "error");
    EXPECT_EQ(first.value("message").toObject().value("text").toString(), "m1");
    const QJsonObject location =
        first.value("locations").toArray().at(0).toObject().value("physicalLocation").toObject();
    EXPECT_EQ(location.value("artifactLocation").toObject().value("uri").toString(), "u/a.xml");
    EXPECT_EQ(location.value("artifactLocation").toObject().value("uriBaseId").toString(), "%SRCROOT%");
    EXPECT_EQ(location.value("region").toObject().value("startLine").toInt(), 3);
    // The log declares its columns as UTF-16 code units, so the place {3, 9, 8} must give 8 and
    // not the byte column 9.
    EXPECT_EQ(location.value("region").toObject().value("startColumn").toInt(), 8);

    const QJsonObject second = results.at(1).toObject();
    EXPECT_EQ(second.value("level").toString(), "warning");
    const QJsonObject input = second.value("locations").toArray().at(0).toObject().value("physicalLocation").toObject();
    // Without a place the region is left out altogether, where the gcc form falls back to 1:1.
    // Standard input has no URI either, so the description is all that names it.
    EXPECT_FALSE(input.contains("region"));
    EXPECT_FALSE(input.value("artifactLocation").toObject().contains("uri"));
    EXPECT_EQ(input.value("artifactLocation").toObject().value("description").toObject().value("text").toString(),
              "standard input");

    // A file outside the working folder is an absolute URI, with no base.
    const QJsonObject outside = results.at(2)
                                    .toObject()
                                    .value("locations")
                                    .toArray()
                                    .at(0)
                                    .toObject()
                                    .value("physicalLocation")
                                    .toObject()
                                    .value("artifactLocation")
                                    .toObject();
    EXPECT_EQ(outside.value("uri").toString(), "file:///elsewhere/b.xml");
    EXPECT_FALSE(outside.contains("uriBaseId"));

    const QJsonArray invocations = run.value("invocations").toArray();
    ASSERT_EQ(invocations.size(), 1);
    const QJsonObject invocation = invocations.at(0).toObject();
    // The default of true makes an absent key fail this check; with toBool() alone, an absent key
    // would read as false and pass.
    EXPECT_FALSE(invocation.value("executionSuccessful").toBool(true));
    EXPECT_EQ(invocation.value("exitCode").toInt(), 3);
    const QJsonArray notifications = invocation.value("toolExecutionNotifications").toArray();
    ASSERT_EQ(notifications.size(), 2);
    EXPECT_EQ(notifications.at(0).toObject().value("descriptor").toObject().value("id").toString(), "folder-not-read");
    EXPECT_EQ(notifications.at(1).toObject().value("message").toObject().value("text").toString(), "no DIR");
    EXPECT_FALSE(notifications.at(1).toObject().contains("descriptor"));

    // A run with no results and no failures: the two outer pieces must parse without a result
    // between them, and the notifications key must be absent instead of holding an empty list.
    const QJsonObject clean = QJsonDocument::fromJson(QByteArray::fromStdString(log.begin() + log.end(0, {})))
                                  .object()
                                  .value("runs")
                                  .toArray()
                                  .at(0)
                                  .toObject();
    EXPECT_TRUE(clean.value("invocations").toArray().at(0).toObject().value("executionSuccessful").toBool());
    EXPECT_FALSE(clean.value("invocations").toArray().at(0).toObject().contains("toolExecutionNotifications"));
}

// A GitLab issue names its file relative to the working folder, and two
// findings that agree in path, code and message still get fingerprints of
// their own, the same in every report.
TEST(FindingFormatsTest, GitlabIssuesHaveFingerprintsOfTheirOwn)
{
    // The same finding is reported twice further down, so path, code and message agree and just
    // the count of repeats is left to tell the two issues apart.
    const Finding twice{QStringLiteral("/w/u/a.xml"), Finding::Severity::Error, oskaval::FaultCode::MissingElement, "m",
                        FilePlace{2, 1, 1}};
    const Finding walk{QStringLiteral("/w/u/closed"), Finding::Severity::Error, oskaval::FaultCode::FolderNotRead, "m",
                       std::nullopt};
    // begin() and end() are static, but issue() needs the object, which knows the working folder
    // and has to tell a repeated finding from its first appearance.
    GitlabReport report(QStringLiteral("/w"));
    std::string text = GitlabReport::begin();
    text += report.issue(twice);
    text += report.issue(twice);
    text += report.issue(walk);
    text += GitlabReport::end();
    const QJsonArray issues = QJsonDocument::fromJson(QByteArray::fromStdString(text)).array();
    ASSERT_EQ(issues.size(), 3) << text;
    EXPECT_NE(issues.at(0).toObject().value("fingerprint"), issues.at(1).toObject().value("fingerprint"));
    // The last argument is the repeat count, 0 for the first appearance. The path that goes in is
    // the one relative to the working folder, so the fingerprint does not depend on where that
    // folder lies.
    EXPECT_EQ(issues.at(0).toObject().value("fingerprint").toString().toStdString(),
              GitlabReport::fingerprint("u/a.xml", "missing-element", "m", 0));
    EXPECT_EQ(issues.at(1).toObject().value("location").toObject().value("path").toString(), "u/a.xml");
    EXPECT_EQ(issues.at(1).toObject().value("location").toObject().value("lines").toObject().value("begin").toInt(), 2);
    EXPECT_EQ(issues.at(2).toObject().value("severity").toString(), "critical");
    EXPECT_EQ(issues.at(2).toObject().value("location").toObject().value("lines").toObject().value("begin").toInt(), 1);
    // The parts must stay apart when they are put together: simply joined, both calls would give
    // "abcd" and thus the same fingerprint.
    EXPECT_NE(GitlabReport::fingerprint("a", "bc", "d", 0), GitlabReport::fingerprint("ab", "c", "d", 0));
}

// A repairable fault's SARIF result carries its repair as a fix: one change
// of the file, each edit a replacement of a byte range; a repair that only
// renames, or a fault of standard input, has none.
TEST(FindingFormatsTest, SarifResultsCarryTheirRepairsAsFixes)
{
    SarifLog log("9.8.7", QStringLiteral("/w"));
    // An edit is a byte offset, a length to delete and the text to put there. In "<?xml
    // version='1.0'" the quotes are the bytes 14 and 18, counted from 0, which is why the finding
    // below sits at column 15, counted from 1.
    const Repair quotes{{{14, 1, "\""}, {18, 1, "\""}}, "", "put the version in plain double quotes"};
    // The second edit deletes nothing and inserts the byte 0xFF at offset 4. That byte is not
    // UTF-8 and cannot stand in a JSON string, so it is expected as base64, "/w==".
    const Repair conversion{{{0, 4, "\xC3\xA9"}, {4, 0, std::string("\xFF", 1)}}, "", "save as UTF-8"};
    const Repair rename{{}, "x.xml", "rename"};
    const struct {
        QString file;
        std::optional<Repair> repair;
        std::vector<std::string> inserted;  // each replacement's text or, in brackets, its base64; empty: no fix
    } cases[] = {
        {QStringLiteral("/w/a.xml"), quotes, {"\"", "\""}},
        {QStringLiteral("/w/b.xml"), conversion, {"\xC3\xA9", "[/w==]"}},
        {QStringLiteral("/w/c.xml"), rename, {}},
        {QString::fromLatin1(kStandardInputName), quotes, {}},
        {QStringLiteral("/w/d.xml"), std::nullopt, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        std::string text = log.result(Finding{c.file, Finding::Severity::Error, oskaval::FaultCode::DeclarationQuotes,
                                              "m", FilePlace{1, 15, 15}, c.repair});
        // One log serves every case, so a result may open with the comma and line end that
        // separate it from the one before; they must go before the result can be parsed as an
        // object of its own.
        if (text.rfind(",\n", 0) == 0)
            text.erase(0, 2);
        const QJsonObject result = QJsonDocument::fromJson(QByteArray::fromStdString(text)).object();
        if (c.inserted.empty()) {
            // No fix means no "fixes" key at all, not an empty list.
            EXPECT_FALSE(result.contains("fixes")) << text;
            continue;
        }
        const QJsonArray fixes = result.value("fixes").toArray();
        ASSERT_EQ(fixes.size(), 1) << text;
        const QJsonObject fix = fixes.at(0).toObject();
        EXPECT_EQ(fix.value("description").toObject().value("text").toString().toStdString(), c.repair->description);
        const QJsonArray changes = fix.value("artifactChanges").toArray();
        ASSERT_EQ(changes.size(), 1);
        const QJsonObject change = changes.at(0).toObject();
        // The file the result is located in.
        EXPECT_EQ(change.value("artifactLocation").toObject(), result.value("locations")
                                                                   .toArray()
                                                                   .at(0)
                                                                   .toObject()
                                                                   .value("physicalLocation")
                                                                   .toObject()
                                                                   .value("artifactLocation")
                                                                   .toObject());
        // mid(3) cuts off "/w/", which leaves "a.xml" for "/w/a.xml". This relies on each case
        // with a fix lying below that folder.
        EXPECT_EQ(change.value("artifactLocation").toObject().value("uri").toString(), c.file.mid(3));
        const QJsonArray replacements = change.value("replacements").toArray();
        // The index i below also reaches into the repair's edits and the expected texts, so the
        // number of replacements must be right first; edits keep their order.
        ASSERT_EQ(static_cast<std::size_t>(replacements.size()), c.repair->edits.size());
        for (int i = 0; i < replacements.size(); ++i) {
            const QJsonObject replacement = replacements.at(i).toObject();
            const Edit& edit = c.repair->edits[static_cast<std::size_t>(i)];
            const QJsonObject region = replacement.value("deletedRegion").toObject();
            EXPECT_EQ(region.value("byteOffset").toInt(), static_cast<int>(edit.offset));
            EXPECT_EQ(region.value("byteLength").toInt(), static_cast<int>(edit.length));
            const QJsonObject content = replacement.value("insertedContent").toObject();
            // The brackets record which key held the content, so base64 delivered as plain text,
            // or text delivered as binary, does not match the expectation.
            const std::string inserted = content.contains("binary")
                                             ? "[" + content.value("binary").toString().toStdString() + "]"
                                             : content.value("text").toString().toStdString();
            EXPECT_EQ(inserted, c.inserted[static_cast<std::size_t>(i)]);
        }
    }
}
