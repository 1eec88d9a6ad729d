// oskaval check as an author and an operator use it, on the installed
// binary: the whole catalogue, warnings, standard input, byte columns, large
// files, and nothing written but the output.
#include "FileUse.h"
#include "OfferingText.h"
#include "TempFolder.h"
#include "ToolRun.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QDirIterator>
#include <QJsonArray>

#include <algorithm>
#include <fstream>
#include <map>
#include <regex>
#include <set>

#include <sys/stat.h>
#include <unistd.h>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

const std::string kIdA = "3f2b8c1e-6d4a-4e9b-a7c2-1b5e9d0f4a38";
const std::string kIdB = "8a41d6f0-2c7e-4b13-9e58-c0d3a7b6e912";
const std::string kIdC = "c59e0a7d-41b8-4f26-8d3c-6e2f9b1a0c75";

std::string wrongShape(const std::string& id)
{
    return "<serviceOffering>\n  <ApplicationId>" + id + "</ApplicationId>\n</serviceOffering>\n";
}

// Names every entry below `folder`, for the check that nothing is left.
// Used by the cases that need a POSIX shell.
[[maybe_unused]] std::vector<std::string> entriesBelow(const std::string& folder)
{
    std::vector<std::string> entries;
    QDirIterator walk(QString::fromStdString(folder),
                      QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                      QDirIterator::Subdirectories);
    while (walk.hasNext())
        entries.push_back(walk.next().toStdString());
    return entries;
}

// An update folder with every kind of result, warnings and files that the
// walk leaves out. Documents that bind kIdA: a/<A>.xml and x/dup.xml (named
// for no identifier); a lookup of kIdA returns a/<A>.xml.
class WholeCatalogueTest : public testing::Test {
protected:
    WholeCatalogueTest()
    {
        m_var.write("updateinfo/a/" + kIdA + ".xml", offeringDocument(kIdA, 1));
        m_var.write("updateinfo/b/" + kIdB + ".xml", offeringDocument(kIdB, 2));
        m_var.write("updateinfo/x/dup.xml", offeringDocument(kIdA, 3));
        m_var.write("updateinfo/b/" + kIdC + ".xml", wrongShape(kIdC));
        m_var.write("updateinfo/c/broken.xml", offeringBody("<&&&&&&&-aaaa-bbbb-cccc-dddddddddddd", "1"));
        m_var.write("updateinfo/.hidden.xml", offeringDocument(kIdB, 9));
        m_var.write("updateinfo/a/.h/" + kIdB + ".xml", offeringDocument(kIdB, 9));
        m_var.write("updateinfo/notes.txt", offeringDocument(kIdB, 9));
    }

    // The path as check names it: the walk's spelling.
    std::string document(const std::string& relative) const { return asListed(m_var.pathOf("updateinfo/" + relative)); }

    TempFolder m_var;
};

}  // namespace

TEST_F(WholeCatalogueTest, ChecksWhatTheWalkFindsWithWarningsAndASummary)
{
    const ToolRun run = oskaval({"check", "--var-path", m_var.path()});
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(run.err, "");
    const std::vector<std::string> out = lines(run.out);
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out.back(), "5 documents seen: 3 taken, 2 not taken (1 INVALID_CONTENT, 1 LOAD_FAILED); "
                          "4 entries passed over; 4 warnings");

    std::map<std::string, std::string> results;  // file -> its result line
    std::vector<std::string> warnings;
    for (const std::string& line : out) {
        if (contains(line, ": warning: "))
            warnings.push_back(line);
        else if (line.rfind(asListed(m_var.path()), 0) == 0)
            results[line.substr(0, line.find(".xml") + 4)] = line;
    }
    EXPECT_EQ(results.size(), 5u) << run.out;
    EXPECT_TRUE(contains(results[document("a/" + kIdA + ".xml")], ": SUCCESS: ApplicationId " + kIdA));
    EXPECT_TRUE(contains(results[document("b/" + kIdC + ".xml")], ":3:1: INVALID_CONTENT: "));
    EXPECT_TRUE(contains(results[document("c/broken.xml")], ": LOAD_FAILED: the XML parser says: "));

    EXPECT_EQ(warnings.size(), 4u) << run.out;
    // What the walk passes over and looks like a document is warned of;
    // notes.txt and the hidden folder itself are only counted.
    for (const auto& [file, why] :
         {std::pair<std::string, std::string>{".hidden.xml", "its name makes it hidden"},
          {"a/.h/" + kIdB + ".xml", "it lies in a hidden folder, which the walk does not enter"}})
        EXPECT_NE(std::find(warnings.begin(), warnings.end(),
                            document(file) + ": warning: the catalogue passes over this file: " + why +
                                " [passed-over-document]"),
                  warnings.end())
            << run.out;
    const std::string misnamed = document("x/dup.xml") +
                                 ": warning: the file name does not begin with its "
                                 "ApplicationId, so 'oskaval show " +
                                 kIdA + "' does not find it [misnamed-file]";
    EXPECT_NE(std::find(warnings.begin(), warnings.end(), misnamed), warnings.end()) << run.out;
    // Which of the two comes second is the walk's business; either way the
    // warning names the other and the one that a lookup returns.
    const std::string winner = "'oskaval show " + kIdA + "' returns " + document("a/" + kIdA + ".xml");
    EXPECT_EQ(std::count_if(warnings.begin(), warnings.end(),
                            [&](const std::string& w) {
                                return contains(w, "ApplicationId " + kIdA + " is also bound by ") &&
                                       contains(w, winner + " [duplicate-application-id]");
                            }),
              1)
        << run.out;

    // --quiet leaves out only what was taken without a word.
    const ToolRun quiet = oskaval({"check", "--quiet", "--var-path", m_var.path()});
    EXPECT_EQ(quiet.status, 3);
    EXPECT_FALSE(contains(quiet.out, kIdB + ".xml: SUCCESS")) << quiet.out;
    EXPECT_TRUE(contains(quiet.out, "dup.xml: SUCCESS")) << quiet.out;
    EXPECT_TRUE(contains(quiet.out, "INVALID_CONTENT: ")) << quiet.out;
    EXPECT_EQ(lines(quiet.out).back(), out.back());
}

TEST_F(WholeCatalogueTest, JsonHoldsTheResultsAndAgreesWithList)
{
    // (An INI value takes "\" as an escape: a Windows folder is written with "/".)
    const std::string config = m_var.write("suite.ini", "[Directories]\nVarPath=" + asListed(m_var.path()) + "\n");
    const ToolRun run = oskaval({"check", "--json", "--config", config});
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(run.err, "oskaval: 5 documents seen: 3 taken, 2 not taken (1 INVALID_CONTENT, 1 LOAD_FAILED); "
                       "4 entries passed over; 4 warnings\n");
    const QJsonArray results = json(run.out).array();
    ASSERT_EQ(results.size(), 7);  // and the two passed over, alone
    std::multiset<std::pair<std::string, int>> taken;
    int warned = 0;
    for (const QJsonValue& value : results) {
        const QJsonObject object = value.toObject();
        warned += object.value("warnings").toArray().size();
        if (object.value("result").toString() == "SUCCESS")
            taken.insert(
                {object.value("applicationId").toString().toStdString(), object.value("versionNumber").toInt()});
    }
    EXPECT_EQ(warned, 4);

    const ToolRun list = oskaval({"list", "--json", "--config", config});
    EXPECT_EQ(list.status, 0);
    std::multiset<std::pair<std::string, int>> listed;
    for (const QJsonValue& value : json(list.out).array())
        listed.insert({value.toObject().value("applicationId").toString().toStdString(),
                       value.toObject().value("versionNumber").toInt()});
    EXPECT_EQ(taken, listed);
    EXPECT_EQ(list.err, "oskaval: 2 documents below " + asListed(m_var.path()) +
                            "/updateinfo/ were not taken; 'oskaval check "
                            "--config " +
                            config + "' says why\n");
}

// A folder given to check is walked as the update folder is: the same
// documents in the same order, the same names left out, the same warnings.
TEST_F(WholeCatalogueTest, AFolderArgumentIsCheckedAsTheUpdateFolderIs)
{
    const ToolRun whole = oskaval({"check", "--var-path", m_var.path()});
    const ToolRun folder = oskaval({"check", m_var.pathOf("updateinfo")});
    EXPECT_EQ(folder.status, 3);
    EXPECT_EQ(folder.err, "");
    EXPECT_EQ(folder.out, whole.out);
    EXPECT_FALSE(contains(folder.out, "[passed-over-name]")) << folder.out;

    // Beside a FILE, each keeps its own warnings; an empty folder adds none.
    // A FILE is named as it was given, a folder's entries as its walk spells them.
    const std::string empty = m_var.makeFolder("empty.xml");
    const std::string loose = m_var.write("loose/notes.txt", offeringDocument(kIdB, 5));  // misnamed too
    const ToolRun mixed = oskaval({"check", "--json", m_var.pathOf("updateinfo/a"), empty, loose});
    EXPECT_EQ(mixed.status, 0);
    const QJsonArray results = json(mixed.out).array();
    ASSERT_EQ(results.size(), 3) << mixed.out;
    std::map<std::string, std::vector<std::string>> codes;  // file -> its warnings' codes
    for (const QJsonValue& result : results)
        for (const QJsonValue& warning : result.toObject().value("warnings").toArray())
            codes[result.toObject().value("file").toString().toStdString()].push_back(
                warning.toObject().value("code").toString().toStdString());
    EXPECT_EQ(codes, (std::map<std::string, std::vector<std::string>>{
                         {document("a/.h/" + kIdB + ".xml"), {"passed-over-document"}},
                         {loose, {"misnamed-file", "passed-over-name"}}}))
        << mixed.out;
    EXPECT_EQ(mixed.err, "oskaval: 2 documents seen: 2 taken, 0 not taken; 2 entries passed over; 3 warnings\n");
}

// FILEs checked with a catalogue's --var-path or --config are documents
// about to join it: an ApplicationId that the catalogue binds already is
// told, with the document that a lookup returns; the catalogue's own
// documents are not printed, and a FILE that lies in it counts once.
TEST_F(WholeCatalogueTest, FilesAboutToJoinTheCatalogueAreComparedWithIt)
{
    TempFolder incoming;
    const std::string repeated = incoming.write(kIdA + ".xml", offeringDocument(kIdA, 8));
    const std::string fresh = incoming.write(kIdC + ".xml", offeringDocument(kIdC, 1));
    const std::string inside = m_var.pathOf("updateinfo/b/" + kIdB + ".xml");
    const std::string config = m_var.write("suite.ini", "[Directories]\nVarPath=" + asListed(m_var.path()) + "\n");
    for (const std::vector<std::string>& pointer :
         {std::vector<std::string>{"--var-path", m_var.path()}, std::vector<std::string>{"--config", config}}) {
        SCOPED_TRACE(pointer.front());
        std::vector<std::string> arguments{"check", "--json", repeated, fresh, inside};
        arguments.insert(arguments.end(), pointer.begin(), pointer.end());
        const ToolRun run = oskaval(arguments);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.err, "oskaval: 3 documents seen: 3 taken, 0 not taken; 1 warning\n");
        const QJsonArray results = json(run.out).array();
        ASSERT_EQ(results.size(), 3) << run.out;
        const QJsonArray warnings = results[0].toObject().value("warnings").toArray();
        ASSERT_EQ(warnings.size(), 1) << run.out;
        EXPECT_EQ(warnings[0].toObject().value("code").toString(), "duplicate-application-id");
        const std::string message = warnings[0].toObject().value("message").toString().toStdString();
        // The catalogue's two binders come before the FILE: the first of them
        // in walk order is named, the other counted (the walk's order is the
        // system's), and the one a lookup returns is named.
        EXPECT_TRUE(contains(message, "is also bound by " + document("a/" + kIdA + ".xml") + " and 1 more") ||
                    contains(message, "is also bound by " + document("x/dup.xml") + " and 1 more"))
            << message;
        EXPECT_TRUE(contains(message, "'oskaval show " + kIdA + "' returns " + document("a/" + kIdA + ".xml")))
            << message;
        EXPECT_FALSE(results[1].toObject().contains("warnings")) << run.out;
        EXPECT_FALSE(results[2].toObject().contains("warnings")) << run.out;
    }
    // Without the catalogue, FILEs named one by one are not compared.
    EXPECT_FALSE(contains(oskaval({"check", repeated, fresh}).out, "warning"));
    // A catalogue that cannot be pointed at fails as for the whole check.
    EXPECT_EQ(oskaval({"check", repeated, "--var-path", incoming.pathOf("none")}).status, 4);
}

// Under --strict a warning fails the check with a status of its own; a
// document that is not taken still says so with its result's status.
TEST(ToolCheckStrictTest, AWarningFailsTheCheckOnlyUnderStrict)
{
    // A name the walk passes over that looks like a document is warned of
    // in the folder as for a file named alone; the files named one by one
    // are not compared with each other.
    const struct {
        std::string name;
        std::vector<std::pair<std::string, std::string>> files;  // name, content
        int plain;                                               // check DIR
        int strict;                                              // check --strict DIR, and the catalogue
        int strictFiles;                                         // check --strict FILE...
    } cases[] = {
        {"no warning", {{kIdA + ".xml", offeringDocument(kIdA, 1)}}, 0, 0, 0},
        {"misnamed",
         {{kIdA + ".xml", offeringDocument(kIdA, 1)}, {"offering.xml", offeringDocument(kIdB, 1)}},
         0,
         5,
         5},
        {"passed over", {{kIdA + ".xml.bak", offeringDocument(kIdA, 1)}}, 0, 5, 5},
        {"hidden", {{"." + kIdA + ".xml", offeringDocument(kIdA, 1)}}, 0, 5, 5},
        {"plain file", {{"README.txt", "notes"}}, 0, 0, 2},
        {"bound twice",
         {{"a/" + kIdA + ".xml", offeringDocument(kIdA, 1)}, {"b/" + kIdA + ".xml", offeringDocument(kIdA, 2)}},
         0,
         5,
         0},
        {"warning and refusal",
         {{"offering.xml", offeringDocument(kIdB, 1)}, {kIdC + ".xml", wrongShape(kIdC)}},
         2,
         2,
         2},
        {"refusal only", {{kIdC + ".xml", wrongShape(kIdC)}}, 2, 2, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        std::vector<std::string> files{"check", "--strict"};
        for (const auto& [name, content] : c.files)
            files.push_back(folder.write("updateinfo/" + name, content));
        const ToolRun plain = oskaval({"check", folder.pathOf("updateinfo")});
        EXPECT_EQ(plain.status, c.plain) << plain.out;
        const ToolRun strict = oskaval({"check", "--strict", folder.pathOf("updateinfo")});
        EXPECT_EQ(strict.status, c.strict) << strict.out;
        EXPECT_EQ(strict.out, plain.out);
        EXPECT_EQ(oskaval({"check", "--strict", "--json", "--var-path", folder.path()}).status, c.strict);
        EXPECT_EQ(oskaval(files).status, c.strictFiles);
    }
}

// Identifiers compare as the catalogue compares them, letter case aside: an
// ApplicationId written in capitals is the same offering, and a file name
// in capitals names it.
TEST(ToolCheckWarningTest, AnIdentifierInCapitalsIsTheSameOffering)
{
    TempFolder var;
    std::string upper = kIdA;
    std::transform(upper.begin(), upper.end(), upper.begin(), [](char c) { return c >= 'a' && c <= 'z' ? c - 32 : c; });
    const std::string first = var.write("updateinfo/a/" + upper + ".xml", offeringDocument(kIdA, 1));
    var.write("updateinfo/b/" + kIdA + ".xml", offeringDocument(upper, 2));
    const ToolRun run = oskaval({"check", "--json", "--var-path", var.path()});
    EXPECT_EQ(run.status, 0);
    std::vector<QJsonObject> warnings;
    for (const QJsonValue& result : json(run.out).array())
        for (const QJsonValue& warning : result.toObject().value("warnings").toArray())
            warnings.push_back(warning.toObject());
    // No name is misnamed; the second document in walk order is told about
    // the first, whichever that is.
    ASSERT_EQ(warnings.size(), 1u) << run.out;
    EXPECT_EQ(keysOf(warnings[0]), (std::set<std::string>{"code", "column", "line", "message"}));
    EXPECT_EQ(warnings[0].value("code").toString(), "duplicate-application-id");
    EXPECT_TRUE(contains(warnings[0].value("message").toString().toStdString(), " is also bound by ")) << run.out;
}

// Each document after the first that binds an identifier is told of the
// first, of how many more bound it before, and of what a lookup returns,
// in a warning that does not grow with the number of binders. FILEs about
// to join a catalogue are judged in the order given, which fixes the order.
TEST(ToolCheckWarningTest, AnIdentifierBoundManyTimesDrawsOneShortWarningEach)
{
    TempFolder folder;
    folder.makeFolder("var/updateinfo");
    const auto file = [&](const std::string& name, const std::string& text) {
        return folder.write("in/" + name, text);
    };
    const std::string show = "; 'oskaval show " + kIdA + "' ";
    const std::string named = file(kIdA + "_taken.xml", offeringDocument(kIdA, 2));
    std::vector<std::string> arguments{"check", "--json", "--var-path", folder.pathOf("var")};
    std::vector<std::string> said;  // what each FILE is told, in order ("" for nothing)
    const auto add = [&](const std::string& path, const std::string& warning) {
        arguments.push_back(path);
        said.push_back(warning);
    };
    const std::string first = file("m1.xml", offeringDocument(kIdA, 1));
    const std::string also = "ApplicationId " + kIdA + " is also bound by " + first;
    add(first, "");
    add(file(kIdA + "_refused.xml", wrongShape(kIdA)), "");
    // No candidate taken yet: the one still to come, which is taken later.
    add(file("m2.xml", offeringDocument(kIdA, 3)), also + show + "returns " + named + ", named for it, if it loads");
    add(named, also + " and 1 more document before this one" + show + "returns " + named);
    for (int i = 0; i < 40; ++i)
        add(file("copy" + std::to_string(i) + ".xml", offeringDocument(kIdA, 10)),
            also + " and " + std::to_string(i + 2) + " more documents before this one" + show + "returns " + named);
    // B: no name offers it; C: the only name that offers it is refused; D:
    // two names still to come offer it, the first of which is taken.
    const std::string idD = "d" + kIdC.substr(1);
    const auto bound = [&](const std::string& id, const std::string& by, const std::string& more) {
        return "ApplicationId " + id + " is also bound by " + by + more + "; 'oskaval show " + id + "' ";
    };
    const std::string b1 = file("b1.xml", offeringDocument(kIdB, 1));
    add(b1, "");
    add(file("b2.xml", offeringDocument(kIdB, 2)),
        bound(kIdB, b1, "") + "finds none of them: no file name begins with it");
    add(file(kIdC + ".xml", wrongShape(kIdC)), "");
    const std::string c1 = file("k1.xml", offeringDocument(kIdC, 1));
    add(c1, "");
    add(file("k2.xml", offeringDocument(kIdC, 2)),
        bound(kIdC, c1, "") + "finds none of them: no document named for it loads");
    const std::string d1 = file("d1.xml", offeringDocument(idD, 1));
    const std::string dx = folder.pathOf("in/" + idD + "_x.xml");
    add(d1, "");
    add(file("d2.xml", offeringDocument(idD, 2)),
        bound(idD, d1, "") + "returns the first that loads of the 2 documents named for it that follow, from " + dx);
    add(file(idD + "_x.xml", offeringDocument(idD, 3)),
        bound(idD, d1, " and 1 more document before this one") + "returns " + dx);
    add(file(idD + "_y.xml", offeringDocument(idD, 4)),
        bound(idD, d1, " and 2 more documents before this one") + "returns " + dx);
    // A FILE named twice is one document: it binds its identifier once.
    arguments.push_back(named);
    arguments.push_back(folder.pathOf("in/./" + kIdA + "_taken.xml"));

    const ToolRun run = oskaval(arguments);
    const QJsonArray results = json(run.out).array();
    ASSERT_EQ(results.size(), static_cast<int>(said.size())) << run.out;
    for (int i = 0; i < results.size(); ++i) {
        const QJsonObject result = results[i].toObject();
        SCOPED_TRACE(result.value("file").toString().toStdString());
        std::string told;
        for (const QJsonValue& warning : result.value("warnings").toArray())
            if (warning.toObject().value("code").toString() == "duplicate-application-id")
                told = warning.toObject().value("message").toString().toStdString();
        EXPECT_EQ(told, said[static_cast<std::size_t>(i)]);
    }
}

TEST(ToolCheckWarningTest, NamesThatAShowOrTheWalkWouldMiss)
{
    TempFolder folder;
    using Said = std::pair<std::string, std::string>;  // code, message
    const Said misnamed{"misnamed-file", "the file name does not begin with its ApplicationId, so 'oskaval show " +
                                             kIdA + "' does not find it"};
    const Said passedOver{"passed-over-name", "in an update folder the catalogue would pass over this file: it "
                                              "reads only files named *.xml, and none that is hidden or lies in a "
                                              "hidden folder"};
    const struct {
        std::string name;
        std::vector<Said> warnings;
    } cases[] = {
        {kIdA + ".xml", {}},
        {kIdA + "_old.XML", {}},
        {"offering.xml", {misnamed}},
        {kIdA + ".xml.bak", {passedOver}},
        {"var/updateinfo/group/" + kIdA + ".xml", {}},
#ifndef _WIN32
        // A leading dot hides a name on POSIX systems only; on Windows the
        // hidden attribute does, which the walk's rule asks the same way.
        {"." + kIdA + ".xml", {misnamed, passedOver}},
        {"var/updateinfo/.cache/" + kIdA + ".xml", {passedOver}},
        {"var/updateinfo/.cache/group/" + kIdA + ".xml", {passedOver}},
        // Above the update folder, a hidden folder changes nothing.
        {".var/updateinfo/" + kIdA + ".xml", {}},
#endif
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.write(c.name, offeringDocument(kIdA, 4));
        const ToolRun run = oskaval({"check", "--json", path});
        EXPECT_EQ(run.status, 0);
        const QJsonObject result = json(run.out).array().at(0).toObject();
        std::vector<Said> warnings;
        for (const QJsonValue& warning : result.value("warnings").toArray())
            warnings.emplace_back(warning.toObject().value("code").toString().toStdString(),
                                  warning.toObject().value("message").toString().toStdString());
        EXPECT_EQ(warnings, c.warnings);
        const ToolRun text = oskaval({"check", path});
        for (const Said& warning : c.warnings)
            EXPECT_TRUE(contains(text.out, path + ": warning: " + warning.second + " [" + warning.first + "]\n"))
                << text.out;
    }
}

// An ApplicationId that the shape takes but that is no UUID in hexadecimal
// digits draws a warning; letter case is no fault.
TEST(ToolCheckWarningTest, AnApplicationIdThatIsNoUuid)
{
    std::string upper = kIdA;
    std::transform(upper.begin(), upper.end(), upper.begin(), [](char c) { return c >= 'a' && c <= 'z' ? c - 32 : c; });
    const struct {
        std::string written;  // in the document
        std::string bound;    // what the catalogue binds, "" for no warning
    } cases[] = {
        {kIdA, ""},
        {upper, ""},
        {"zzzzzzzz-zzzz-zzzz-zzzz-zzzzzzzzzzzz", "zzzzzzzz-zzzz-zzzz-zzzz-zzzzzzzzzzzz"},
        {"++++++++-++++-++++-++++-++++++++++++", "++++++++-++++-++++-++++-++++++++++++"},
        {"&lt;zzzz-zzzz-zzzz-zzzz-zzzzzzzzzzzz", "<zzzz-zzzz-zzzz-zzzz-zzzzzzzzzzzz"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written);
        ToolSetting input;
        input.input = offeringDocument(c.written, 1);
        const ToolRun run = oskaval({"check", "--json", "-"}, input);
        EXPECT_EQ(run.status, 0);
        const QJsonObject result = json(run.out).array().at(0).toObject();
        EXPECT_EQ(result.value("result").toString(), "SUCCESS");
        std::vector<std::string> codes;
        for (const QJsonValue& warning : result.value("warnings").toArray())
            codes.push_back(warning.toObject().value("code").toString().toStdString());
        EXPECT_EQ(codes, c.bound.empty() ? std::vector<std::string>{} : std::vector<std::string>{"not-a-uuid"});
        if (!c.bound.empty()) {
            EXPECT_EQ(result.value("applicationId").toString().toStdString(), c.bound);
            EXPECT_EQ(oskaval({"check", "--strict", "-"}, input).status, 5);
        }
    }
}

// An ApplicationId that the shape admits but is no UUID is quoted in every
// message that names it, and in text's line of a document taken, so that
// none of its text reads as a place: each line holds at most one place, the
// warning's own.
TEST(ToolCheckWarningTest, AnApplicationIdIsQuotedSoThatItReadsAsNoPlace)
{
    const std::string id = "aaaaaaaa-aaaa-aaaa-aaaa-:1:1: error:";
    ASSERT_EQ(id.size(), 36u);
    TempFolder folder;
    folder.write("updateinfo/a.xml", offeringDocument(id, 1));
    folder.write("updateinfo/sub/b.xml", offeringDocument(id, 2));
    const std::regex place(":[0-9]+:[0-9]+:");
    for (const char* format : {"text", "gcc"}) {
        SCOPED_TRACE(format);
        const ToolRun run = oskaval({"check", "--format", format, folder.pathOf("updateinfo")});
        std::set<std::string> codes;
        for (const std::string& line : lines(run.out)) {
            if (line.find("ApplicationId") == std::string::npos)
                continue;  // a summary
            const auto found = std::distance(std::sregex_iterator(line.begin(), line.end(), place),
                                             std::sregex_iterator());
            EXPECT_LE(found, 1) << line;
            EXPECT_EQ(line.find(":1:1: error:"), std::string::npos) << line;
            EXPECT_NE(line.find("\"aaaaaaaa-aaaa-aaaa-aaaa-"), std::string::npos) << line;
            if (line.back() == ']')  // a warning, not text's line of a document taken
                codes.insert(line.substr(line.rfind('[')));
        }
        EXPECT_EQ(codes, (std::set<std::string>{"[duplicate-application-id]", "[misnamed-file]", "[not-a-uuid]"}))
            << run.out;
    }
}

// A NUL byte ends the text the catalogue reads: more after it draws a
// warning with the NUL's place, on disk and from standard input alike.
TEST(ToolCheckWarningTest, TextAfterANulByteIsIgnored)
{
    const std::string document = offeringDocument(kIdA, 1);
    const std::size_t lastLine = static_cast<std::size_t>(std::count(document.begin(), document.end(), '\n')) + 1;
    std::string crlf;
    for (char c : document)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    const struct {
        std::string name;
        std::string bytes;
        std::string warning;  // "" for none
    } cases[] = {
        {"no NUL", document, ""},
        {"NUL bytes only", document + std::string(3, '\0'), ""},
        {"text after NUL", document + "  " + std::string(1, '\0') + "junk\n",
         "a NUL byte at line " + std::to_string(lastLine) +
             ", column 3 ends the text the catalogue reads; what "
             "follows it is ignored"},
        {"CR LF lines", crlf + std::string(1, '\0') + std::string(1, '\0') + "x",
         "a NUL byte at line " + std::to_string(lastLine) +
             ", column 1 ends the text the catalogue reads; what "
             "follows it is ignored"},
    };
    TempFolder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.write(kIdA + ".xml", c.bytes);
        ToolSetting input;
        input.input = c.bytes;
        for (const ToolRun& run : {oskaval({"check", "--json", path}), oskaval({"check", "--json", "-"}, input)}) {
            EXPECT_EQ(run.status, 0);
            const QJsonObject result = json(run.out).array().at(0).toObject();
            EXPECT_EQ(result.value("result").toString(), "SUCCESS");
            const QJsonArray warnings = result.value("warnings").toArray();
            if (c.warning.empty()) {
                EXPECT_TRUE(warnings.isEmpty()) << run.out;
                continue;
            }
            ASSERT_EQ(warnings.size(), 1) << run.out;
            EXPECT_EQ(warnings[0].toObject().value("code").toString(), "text-after-nul");
            EXPECT_EQ(warnings[0].toObject().value("message").toString().toStdString(), c.warning);
        }
    }
}

#ifndef _WIN32
// Names that are not valid UTF-8 are skipped by the library's walk without a
// word: a check of the whole catalogue, or of a folder, hears of them from
// the engine's walk and warns, naming them with their bytes escaped. Names
// that are no *.xml are only counted; hidden ones are passed over for being
// hidden, and said so.
TEST(ToolCheckWarningTest, NamesTheWalkCannotDecodeAreWarnedOf)
{
    TempFolder var;
    var.write("updateinfo/" + kIdA + ".xml", offeringDocument(kIdA, 1));
    var.write("updateinfo/" + kIdB + "_caf\xE9.xml", offeringDocument(kIdB, 1));
    var.write("updateinfo/d\xFF/" + kIdC + ".xml", offeringDocument(kIdC, 1));
    var.write("updateinfo/sub/x\xC3.XML", offeringDocument(kIdC, 2));
    var.write("updateinfo/.h\xFF.xml", offeringDocument(kIdC, 3));
    var.write("updateinfo/.h/\xFF.xml", offeringDocument(kIdC, 3));
    var.write("updateinfo/notes\xFF.txt", offeringDocument(kIdC, 4));
    const std::string folder = var.pathOf("updateinfo");
    const std::set<std::string> expected = {
        folder + "/" + kIdB +
            "_caf\\xE9.xml: warning: this file name is not valid in the file-name encoding, so "
            "the catalogue's walk does not see it [undecodable-name]",
        folder + "/d\\xFF: warning: the name of this folder is not valid in the file-name encoding, so the "
                 "catalogue's walk does not see it or any document in it [undecodable-name]",
        folder + "/sub/x\\xC3.XML: warning: this file name is not valid in the file-name encoding, so the "
                 "catalogue's walk does not see it [undecodable-name]",
    };
    ToolSetting utf8;
    utf8.environment = {{"LC_ALL", "C.UTF-8"}};
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"check", "--var-path", var.path()}, std::vector<std::string>{"check", folder}}) {
        SCOPED_TRACE(arguments.back());
        const ToolRun run = oskaval(arguments, utf8);
        EXPECT_EQ(run.status, 0);
        std::set<std::string> warned;
        for (const std::string& line : lines(run.out))
            if (contains(line, "[undecodable-name]"))
                warned.insert(line);
        EXPECT_EQ(warned, expected) << run.out;
        EXPECT_TRUE(contains(run.out, folder + "/.h\\xFF.xml: warning: the catalogue passes over this file: its name "
                                               "makes it hidden [passed-over-document]"))
            << run.out;
        EXPECT_EQ(lines(run.out).back(), "1 document seen: 1 taken, 0 not taken; 7 entries passed over; 5 warnings");
        std::vector<std::string> strict = arguments;
        strict.push_back("--strict");
        EXPECT_EQ(oskaval(strict, utf8).status, 5);
    }
    // In JSON, each is an element with its file and warnings, and no result.
    const ToolRun run = oskaval({"check", "--json", "--var-path", var.path()}, utf8);
    // Their names hold each byte that does not decode as U+DC80 + (byte - 0x80).
    std::set<QString> files;
    for (const QJsonValue& value : json(run.out).array()) {
        const QJsonObject object = value.toObject();
        if (object.contains("result"))
            continue;
        EXPECT_EQ(keysOf(object), (std::set<std::string>{"file", "warnings"}));
        if (object.value("warnings").toArray().at(0).toObject().value("code").toString() != "undecodable-name")
            continue;
        files.insert(object.value("file").toString());
    }
    const QString shown = QString::fromStdString(folder);
    EXPECT_EQ(files, (std::set<QString>{shown + "/" + QString::fromStdString(kIdB) + "_caf" + QChar(0xDCE9) + ".xml",
                                        shown + "/d" + QChar(0xDCFF), shown + "/sub/x" + QChar(0xDCC3) + ".XML"}));
}
#endif

// Characters that end in a backslash byte in code page 932 (KATAKANA LETTER
// SO, the kanji for "table") or 950 (the kanji for "allow") are characters of
// the name, as the catalogue's lookup takes them: after the identifier they
// draw no warning and show finds the document; before it, the name does not
// begin with the identifier. CTest runs this in a Japanese and a Traditional
// Chinese locale too.
TEST(ToolCheckWarningTest, DoubleByteCharactersInTheNameAsTheLookupSeesThem)
{
    TempFolder var;
    const QString update = QString::fromStdString(var.makeFolder("updateinfo"));
    std::map<std::string, bool> warned;  // identifier -> whether its document's name warns
    int i = 0;
    for (const char* utf8 : {"\xE3\x82\xBD", "\xE8\xA1\xA8", "\xE8\xA8\xB1"}) {
        const QString character = QString::fromUtf8(utf8);
        const std::string after = "aaaaaaaa-1111-4111-8111-00000000000" + std::to_string(i);
        const std::string before = "bbbbbbbb-2222-4222-8222-00000000000" + std::to_string(i++);
        for (const auto& [id, name] : {std::pair(after, QString::fromStdString(after) + character),
                                       std::pair(before, character + QString::fromStdString(before))}) {
            QFile file(update + "/" + name + ".xml");
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(QByteArray::fromStdString(offeringDocument(id, 5)));
        }
        warned[after] = false;
        warned[before] = true;
    }

    const ToolRun run = oskaval({"check", "--var-path", var.path()});
    EXPECT_EQ(run.status, 0) << run.err;
    for (const auto& [id, warns] : warned) {
        SCOPED_TRACE(id);
        const bool warning = contains(run.out, "warning: the file name does not begin with its ApplicationId, so "
                                               "'oskaval show " +
                                                   id + "' does not find it");
        EXPECT_EQ(warning, warns) << run.out;
        EXPECT_EQ(oskaval({"show", id, "--var-path", var.path()}).status, warns ? 1 : 0);
    }
}

// Whether the process's narrow file-name encoding spells `name` (on Windows
// the ANSI code page, elsewhere the bytes of any name).
bool systemSpells(const QString& name)
{
#ifdef _WIN32
    const std::wstring wide = name.toStdWString();
    BOOL lossy = FALSE;
    const int size = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), static_cast<int>(wide.size()),
                                         nullptr, 0, nullptr, &lossy);
    return size > 0 && !lossy;
#else
    return !name.isEmpty();
#endif
}

// A folder named outside ASCII is written as the text it is, UTF-8 in a
// pipe, not as escaped bytes of the code page: "Café" in code page 1252, a
// name of characters whose second byte is a backslash's in 932 and 950.
TEST(ToolCheckWarningTest, DoubleByteAndAccentedFolderNamesAreWrittenAsText)
{
    int shown = 0;
    for (const char* utf8 : {"Caf\xC3\xA9", "\xE8\xA1\xA8\xE8\xA8\xB1\xE5\x8A\x9F var"}) {
        if (!systemSpells(QString::fromUtf8(utf8)))
            continue;
        SCOPED_TRACE(utf8);
        TempFolder var;
        const QString folder = QString::fromStdString(var.makeFolder("updateinfo")) + "/" + QString::fromUtf8(utf8);
        ASSERT_TRUE(QDir().mkpath(folder));
        QFile file(folder + "/" + QString::fromStdString(kIdA) + ".xml");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<serviceOffering>\n");  // the shape check refuses it
        file.close();

        const ToolRun run = oskaval({"check", "--var-path", var.path()});
        EXPECT_TRUE(contains(run.out, std::string(utf8) + "/" + kIdA + ".xml")) << run.out;
        EXPECT_TRUE(contains(run.out, ": INVALID_CONTENT: ")) << run.out;
        EXPECT_FALSE(contains(run.out, "\\x")) << run.out;
        ++shown;
    }
    EXPECT_GT(shown, 0) << "the code page spells none of the names";
}

// Each document is judged and explained from the bytes the walk read, by
// its own name: two folders whose names a code page's best fit spells alike
// ("\u0141\u00F3d\u017A" and "L\u00F3dz" in 1252) each hold a document of
// the same name with a fault of its own, and a folder whose name the code
// page cannot spell at all (Japanese in 1252) holds one whose fault keeps
// its place, whatever the locale.
TEST(ToolCheckWarningTest, EachDocumentIsExplainedFromTheBytesTheWalkRead)
{
    const std::string declared = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + offeringBody(kIdA, "1");
    const struct {
        const char* folder;
        std::string text;
        const char* code;
        int line, column;
    } cases[] = {
        {"\xC5\x81\xC3\xB3"
         "d\xC5\xBA",
         declared, "declaration-attribute", 1, 21},
        {"L\xC3\xB3"
         "dz",
         wrongShape(kIdA), "missing-element", 3, 1},
        {"\xE6\x97\xA5\xE6\x9C\xAC", declared, "declaration-attribute", 1, 21},
    };
    TempFolder var;
    const QString root = QString::fromStdString(var.makeFolder("updateinfo"));
    for (const auto& c : cases) {
        const QString folder = root + "/" + QString::fromUtf8(c.folder);
        ASSERT_TRUE(QDir().mkpath(folder));
        QFile file(folder + "/" + QString::fromStdString(kIdA) + ".xml");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.text.data(), static_cast<qint64>(c.text.size()));
    }
    const ToolRun run = oskaval({"check", "--json", "--var-path", var.path()});
    EXPECT_EQ(run.status, 2) << run.err;
    const QJsonArray results = json(run.out).array();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        const QString name = "/" + QString::fromUtf8(c.folder) + "/" + QString::fromStdString(kIdA) + ".xml";
        int found = 0;
        for (const QJsonValue& value : results) {
            const QJsonObject result = value.toObject();
            if (!result.value("file").toString().endsWith(name))
                continue;
            ++found;
            EXPECT_EQ(result.value("code").toString().toStdString(), c.code);
            EXPECT_EQ(result.value("line").toInt(), c.line);
            EXPECT_EQ(result.value("column").toInt(), c.column);
        }
        EXPECT_EQ(found, 1) << run.out;
    }
}

TEST(ToolCheckInputTest, ReadsStandardInputAndTakesWhatNewPrints)
{
    const ToolRun made = oskaval({"new", kIdB, "00042"});
    EXPECT_EQ(made.status, 0);
    EXPECT_EQ(made.out, "<?xml version=\"1.0\"?>\n<serviceOffering>\n    <ApplicationId>" + kIdB +
                            "</ApplicationId>\n    <VersionNumber>00042</VersionNumber>\n</serviceOffering>\n");
    ToolSetting input;
    input.input = made.out;
    const ToolRun taken = oskaval({"check", "-"}, input);
    EXPECT_EQ(taken.status, 0);
    EXPECT_EQ(lines(taken.out).at(0), "<stdin>: SUCCESS: ApplicationId " + kIdB + ", VersionNumber 42");

    // A new identifier each time, in the form a file name begins with.
    const ToolRun first = oskaval({"new", "7"});
    const ToolRun second = oskaval({"new", "7"});
    EXPECT_EQ(first.status, 0);
    EXPECT_NE(first.out, second.out);
    input.input = first.out;
    const QJsonObject checked = json(oskaval({"check", "--json", "-"}, input).out).array().at(0).toObject();
    EXPECT_EQ(checked.value("result").toString(), "SUCCESS");
    EXPECT_EQ(checked.value("file").toString(), "<stdin>");
    EXPECT_EQ(checked.value("applicationId").toString().size(), 36);
    EXPECT_FALSE(checked.contains("warnings"));

    input.input = wrongShape(kIdA);
    const ToolRun rejected = oskaval({"check", "-"}, input);
    EXPECT_EQ(rejected.status, 2);
    EXPECT_TRUE(contains(rejected.out, "<stdin>:3:1: INVALID_CONTENT: expected \"<VersionNumber>\" here, before "
                                       "\"</serviceOffering>\": the tag is missing [missing-element]\n"))
        << rejected.out;
}

// Columns count bytes from the parser to the caret: after two-byte
// characters the place and the caret stand at the faulty byte.
TEST(ToolCheckInputTest, ColumnsCountBytesAfterNonAsciiText)
{
    TempFolder folder;
    const std::string id = "\xC3\xA9\xC3\xA9&12x-6d4a-4e9b-a7c2-1b5e9d0f4a38";  // 36 bytes
    const std::string path = folder.write("utf8.xml", offeringBody(id, "1"));
    const ToolRun run = oskaval({"check", path});
    EXPECT_EQ(run.status, 3);
    const std::string line = "  <ApplicationId>" + id + "</ApplicationId>";
    const std::size_t column = line.find("&1") + 2;  // expat points at the "1" that cannot follow "&"
    const std::vector<std::string> out = lines(run.out);
    ASSERT_GE(out.size(), 3u) << run.out;
    EXPECT_EQ(out[0], path + ":2:" + std::to_string(column) +
                          ": LOAD_FAILED: the XML parser says: not well-formed "
                          "(invalid token) at line 2, column " +
                          std::to_string(column) + " [not-well-formed]");
    EXPECT_EQ(out[1], "    " + line);
    // Two two-byte characters take two places on the screen.
    EXPECT_EQ(out[2], "    " + std::string(column - 1 - 2, ' ') + "^");
}

// Bytes outside UTF-8 (Windows-1252 quotes and dashes, a Latin-1 no-break
// space) are named with their place, and the caret stands under the byte
// itself, also after a two-byte character.
TEST(ToolCheckInputTest, BytesOutsideUtf8AreNamedWithTheCaretUnderThem)
{
    struct Case {
        const char* name;
        std::string id;       // 36 bytes of text
        std::size_t at;       // the offset in `id` of the first byte outside UTF-8
        std::size_t shownAt;  // the columns on the screen before it
        const char* byte;
    };
    const Case cases[] = {
        {"a Windows-1252 opening quote", "\x93" + kIdA.substr(1), 0, 0, "0x93"},
        {"Windows-1252 quotes around a word",
         "\x93"
         "abc\x94" +
             kIdA.substr(5),
         0, 0, "0x93"},
        {"a Windows-1252 dash after a two-byte character", "\xC3\xA9\x96" + kIdA.substr(3), 2, 1, "0x96"},
        {"a lone no-break space", kIdA.substr(0, 10) + "\xA0" + kIdA.substr(11), 10, 10, "0xA0"},
        // The place counts the carriage return, as the file holds it; the
        // line shown has none, and the caret stands under the byte there.
        {"a Windows-1252 quote after a carriage return", "\r\x93" + kIdA.substr(1), 1, 0, "0x93"},
    };
    TempFolder folder;
    const std::string tag = "  <ApplicationId>";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.write("cp1252.xml", offeringBody(c.id, "1"));
        const ToolRun run = oskaval({"check", path});
        EXPECT_EQ(run.status, 3);
        const std::string column = std::to_string(tag.size() + c.at + 1);
        const std::vector<std::string> out = lines(run.out);
        if (out.size() < 3) {
            ADD_FAILURE() << run.out;
            continue;
        }
        EXPECT_EQ(out[0], path + ":2:" + column + ": LOAD_FAILED: the text is not UTF-8: the byte " + c.byte +
                              " at line 2, column " + column +
                              " is no part of a UTF-8 character; save the file as UTF-8 [not-utf-8]");
        const std::size_t shownByte = c.at -
                                      static_cast<std::size_t>(std::count(c.id.begin(), c.id.begin() + c.at, '\r'));
        EXPECT_EQ(out[1].substr(4 + tag.size() + shownByte, 4), "\\x" + std::string(c.byte).substr(2)) << out[1];
        const std::size_t caret = 4 + tag.size() + c.shownAt;
        EXPECT_EQ(out[2], std::string(caret, ' ') + "^");
    }
}

// A UTF-8 byte-order mark before the declaration is named, and shown
// escaped; before a document without a declaration the catalogue takes it.
// A UTF-16 document is said to be one.
TEST(ToolCheckInputTest, AByteOrderMarkAndUtf16AreNamed)
{
    TempFolder folder;
    const std::string mark = "\xEF\xBB\xBF";
    const std::string declared = folder.write("declared.xml", mark + offeringDocument(kIdA, 1));
    const ToolRun rejected = oskaval({"check", declared});
    EXPECT_EQ(rejected.status, 2);
    const std::vector<std::string> out = lines(rejected.out);
    ASSERT_GE(out.size(), 3u) << rejected.out;
    EXPECT_EQ(out[0], declared + ":1:1: INVALID_CONTENT: a UTF-8 byte-order mark stands before the XML declaration; "
                                 "save the file without it [byte-order-mark]");
    EXPECT_EQ(out[1], "    \\xEF\\xBB\\xBF<?xml version=\"1.0\"?>");
    EXPECT_EQ(out[2], "    ^");

    const std::string bare = folder.write("bare.xml", mark + offeringBody(kIdA, "1"));
    const ToolRun taken = oskaval({"check", bare});
    EXPECT_EQ(taken.status, 0);
    EXPECT_EQ(lines(taken.out).at(0), bare + ": SUCCESS: ApplicationId " + kIdA + ", VersionNumber 1");

    std::string wide = "\xFF\xFE";
    for (const char c : offeringDocument(kIdA, 1))
        wide += std::string(1, c) + '\0';
    const std::string utf16 = folder.write("utf16.xml", wide);
    const ToolRun run = oskaval({"check", "--json", utf16});
    EXPECT_EQ(run.status, 2);
    const QJsonObject result = json(run.out).array().at(0).toObject();
    EXPECT_EQ(result.value("message").toString(), "the document is UTF-16; the catalogue reads UTF-8");
    EXPECT_EQ(result.value("code").toString(), "utf-16");
    EXPECT_EQ(result.value("line").toInt(), 1);
    EXPECT_EQ(result.value("column").toInt(), 1);
}

// Names, identifiers and explanations come from outside: in text, every
// control character is written escaped, so none can forge a line, move the
// cursor or turn the text around; JSON carries them in its own escapes.
TEST(ToolOutputEscapingTest, ControlCharactersFromOutsideAreEscaped)
{
    TempFolder var;
    const std::string rlo = "\xE2\x80\xAE";  // U+202E RIGHT-TO-LEFT OVERRIDE
    const std::string nel = "\xC2\x85";      // U+0085 NEXT LINE, a C1 control
    const std::string id = rlo + nel +
                           "a\x7F"
                           "c-6d4a-4e9b-a7c2-1b5e9d0f4a38";  // 36 bytes, dashes in place
    // DEL alone, where nothing else in the text is escaped, and beside others.
    const std::string delId = kIdA.substr(0, 35) + "\x7F";
    const std::string forged = kIdA + "\n" + kIdA + ": SUCCESS\x1B[2K\x7F";
    var.write("updateinfo/odd.xml", offeringDocument(id, 5));
    var.write("updateinfo/del.xml", offeringDocument(delId, 6));
#ifndef _WIN32
    // Windows names hold no control characters: there only the text forges.
    const std::string badName = var.write("updateinfo/" + forged + ".xml", wrongShape(kIdA));
    var.write("updateinfo/del\x7F.xml", wrongShape(kIdA));
#endif

    const ToolRun list = oskaval({"list", "--var-path", var.path()});
    EXPECT_EQ(list.status, 0);
    EXPECT_TRUE(contains(list.out, "\\xE2\\x80\\xAE\\xC2\\x85a\\x7F"
                                   "c-6d4a"))
        << list.out;
    EXPECT_TRUE(contains(list.out, kIdA.substr(0, 35) + "\\x7F ")) << list.out;
    const ToolRun check = oskaval({"check", "--var-path", var.path()});
    const ToolRun show = oskaval({"show", kIdA, "--var-path", var.path()});
    EXPECT_EQ(show.status, 1);
    for (const ToolRun* run : {&list, &check, &show}) {
        for (const std::string& text : {run->out, run->err}) {
            EXPECT_FALSE(contains(text, rlo)) << text;
            EXPECT_FALSE(contains(text, nel)) << text;
            EXPECT_FALSE(contains(text, "\x1B")) << text;
            EXPECT_FALSE(contains(text, "\x7F")) << text;
            EXPECT_FALSE(contains(text, "\n" + kIdA + ": SUCCESS")) << text;
        }
    }
#ifndef _WIN32
    EXPECT_TRUE(contains(check.out, kIdA + "\\n" + kIdA + ": SUCCESS\\x1B[2K\\x7F.xml:3:1: INVALID_CONTENT"))
        << check.out;
    EXPECT_TRUE(contains(show.err, kIdA + "\\n" + kIdA + ": SUCCESS\\x1B[2K\\x7F.xml:3:1: INVALID_CONTENT"))
        << show.err;
    EXPECT_TRUE(contains(check.out, "/del\\x7F.xml:3:1: INVALID_CONTENT")) << check.out;
#endif

    const QJsonArray results = json(oskaval({"check", "--json", "--var-path", var.path()}).out).array();
    std::set<std::string> files, ids;
    for (const QJsonValue& value : results) {
        files.insert(value.toObject().value("file").toString().toStdString());
        ids.insert(value.toObject().value("applicationId").toString().toStdString());
    }
#ifndef _WIN32
    EXPECT_EQ(files.count(badName), 1u);
#endif
    EXPECT_EQ(ids.count(id), 1u);
    EXPECT_EQ(ids.count(delId), 1u);
}

#ifndef _WIN32
// POSIX only from here to the README example: the cases need a shell with
// /dev/full and closed descriptors, a temporary folder that cannot be
// written, and the child's peak memory from wait4().

// A write that fails is an error (74, with a message where one can still be
// written); a reader that goes away ends the run as a broken pipe does,
// quietly, having written nothing but its output.
TEST(ToolOutputErrorTest, FailedWritesExit74AndAClosedPipeEndsTheCheck)
{
    TempFolder var;
    TempFolder temporary;
    for (int i = 0; i < 300; ++i)
        var.write("updateinfo/d" + std::to_string(i) + ".xml", offeringDocument(kIdA, 1));
    var.write("updateinfo/bad.xml", "");
    const std::string options = " --var-path '" + var.path() + "'";
    const struct {
        std::string script;
        std::string out;
        std::string err;
    } cases[] = {
        {"\"$0\" list" + options + " >/dev/full; echo $?", "74\n",
         "oskaval: cannot write to standard output: No space left on device\n"},
        {"\"$0\" --help >&-; echo $?", "74\n", "oskaval: cannot write to standard output: Bad file descriptor\n"},
        {"\"$0\" check" + options + " >&-; echo $?", "74\n",
         "oskaval: cannot write to standard output: Bad file descriptor\n"},
        {"\"$0\" list" + options + " 2>/dev/full >/dev/null; echo $?", "74\n", ""},
        {"TMPDIR='" + temporary.path() + "' \"$0\" check" + options +
             " | head -n 2 >/dev/null; "
             "echo ${PIPESTATUS[0]}",
         "141\n", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        const ToolRun run = shell(c.script);
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err, c.err);
    }
    EXPECT_EQ(entriesBelow(temporary.path()), std::vector<std::string>());
}

// check judges documents where they lie and standard input in memory: it
// makes no file or folder, not in the temporary folder, not where it runs,
// not in the catalogue, and a temporary folder it could not write changes
// nothing.
TEST(ToolCheckFootprintTest, ChecksCreateNoFileOrFolder)
{
    TempFolder var;
    var.write("updateinfo/" + kIdA + ".xml", offeringDocument(kIdA, 1));
    var.write("updateinfo/bad.xml", wrongShape(kIdB));
    var.write("updateinfo/broken.xml", offeringBody("<&&&&&&&-aaaa-bbbb-cccc-dddddddddddd", "1"));
    const std::vector<std::string> before = entriesBelow(var.path());
    TempFolder temporary;
    TempFolder working;
    const std::string options = " --var-path '" + var.path() + "'";
    const std::string file = " '" + var.pathOf("updateinfo/bad.xml") + "'";
    const struct {
        std::string script;
        int status;
    } cases[] = {
        {"\"$0\" check" + options, 3},
        {"\"$0\" check --json" + options, 3},
        {"\"$0\" check" + file + " - < " + file, 2},
        {"\"$0\" show " + kIdB + options, 1},
    };
    for (const std::string& tmpdir : {temporary.path(), temporary.pathOf("missing")}) {
        for (const auto& c : cases) {
            SCOPED_TRACE("TMPDIR=" + tmpdir + " " + c.script);
            const ToolRun run = shell("cd '" + working.path() + "' && TMPDIR='" + tmpdir + "' " + c.script);
            EXPECT_EQ(run.status, c.status) << run.err;
            EXPECT_EQ(entriesBelow(temporary.path()), std::vector<std::string>());
            EXPECT_EQ(entriesBelow(working.path()), std::vector<std::string>());
            EXPECT_EQ(entriesBelow(var.path()), before);
        }
    }
}

// list and show take nothing from a hidden folder and do not read it; check
// reads it, to say what it holds.
TEST(ToolCheckFootprintTest, OnlyCheckReadsHiddenFolders)
{
    if (!fileUseVisible())
        GTEST_SKIP() << "opens cannot be watched here";
    TempFolder var;
    var.write("updateinfo/" + kIdA + ".xml", offeringDocument(kIdA, 1));
    var.write("updateinfo/.git/objects/" + kIdB + ".xml", offeringDocument(kIdB, 1));
    const std::string hidden = var.pathOf("updateinfo/.git");
    const struct {
        std::vector<std::string> arguments;
        bool reads;
    } cases[] = {
        {{"list", "--var-path", var.path()}, false},
        {{"show", kIdB, "--var-path", var.path()}, false},
        {{"check", "--var-path", var.path()}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.at(0));
        OpenWatch watch({hidden});
        oskaval(c.arguments);
        EXPECT_EQ(watch.opens(hidden) > 0, c.reads);
    }
}

// check reads a document once; only a document that the catalogue refused
// is read again, to explain why.
TEST(ToolCheckFootprintTest, ReadsEveryDocumentOnceAndExplainsARefusalFromThoseBytes)
{
    if (!fileUseVisible())
        GTEST_SKIP() << "opens cannot be watched here";
    TempFolder var;
    const std::string taken = var.write("updateinfo/" + kIdA + ".xml", offeringDocument(kIdA, 1));
    const std::string misnamed = var.write("updateinfo/other.xml", offeringDocument(kIdB, 1));
    const std::string shape = var.write("updateinfo/bad.xml", wrongShape(kIdB));
    const std::string parse = var.write("updateinfo/broken.xml",
                                        offeringBody("<&&&&&&&-aaaa-bbbb-cccc-dddddddddddd", "1"));
    const struct {
        std::vector<std::string> arguments;
        int status;
    } cases[] = {
        {{"check", "--var-path", var.path()}, 3},
        {{"check", "--json", taken, misnamed, shape, parse}, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.at(1));
        OpenWatch watch({taken, misnamed, shape, parse});
        EXPECT_EQ(oskaval(c.arguments).status, c.status);
        EXPECT_EQ(watch.opens(taken), 1);
        EXPECT_EQ(watch.opens(misnamed), 1);
        EXPECT_EQ(watch.opens(shape), 1);
        EXPECT_EQ(watch.opens(parse), 1);
    }
}

#ifndef _WIN32
// Standard input that the process cannot hold is refused as a document file
// of that size is, LOAD_FAILED [out-of-memory], never an escaped
// std::bad_alloc; here the address space is bounded below the file's size.
TEST(ToolLargeFileTest, StandardInputThatCannotBeHeldIsOutOfMemory)
{
#ifdef OSKAVAL_SANITIZED
    GTEST_SKIP() << "the sanitizers reserve more address space than the bound";
#endif
    TempFolder folder;
    const std::string large = folder.write("large.xml", offeringDocument(kIdA, 1));
    ASSERT_EQ(::truncate(large.c_str(), 1ll << 30), 0);  // sparse: 1 GiB of NUL bytes after the document
    for (const std::string& input : {"< " + large, "cat " + large + " |"}) {
        SCOPED_TRACE(input);
        const std::string script = input.back() == '|' ? "ulimit -v 400000; " + input + " \"$0\" check -"
                                                       : "ulimit -v 400000; exec \"$0\" check - " + input;
        const ToolRun run = shell(script);
        EXPECT_EQ(run.status, 3) << run.err;
        EXPECT_TRUE(contains(run.out, "LOAD_FAILED") && contains(run.out, "[out-of-memory]")) << run.out;
        EXPECT_FALSE(contains(run.err, "bad_alloc")) << run.err;
    }
}
#endif

// check reads a large file once and holds about two copies of it at most:
// while the catalogue reads its copy, and while the explanation reads it;
// standard input too.
TEST(ToolLargeFileTest, HoldsAboutTwoCopiesOfALargeDocument)
{
#ifdef OSKAVAL_SANITIZED
    GTEST_SKIP() << "the sanitizers' allocators keep freed memory resident";
#endif
    TempFolder folder;
    const std::size_t padding = 96u << 20;
    const struct {
        std::string name;
        std::string head;
        std::string tail;
    } cases[] = {
        {"taken.xml", offeringDocument(kIdA, 1), ""},
        {"rejected.xml", "<serviceOffering>", "x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Written in pieces: the peak of a child started from this process
        // counts what this process holds when it starts.
        const std::string path = folder.pathOf(c.name);
        {
            std::ofstream file(path, std::ios::binary);
            file << c.head;
            const std::string piece(1u << 20, '\n');
            for (std::size_t written = 0; written < padding; written += piece.size())
                file << piece;
            file << c.tail;
        }
        const long long bound = static_cast<long long>(2.3 * static_cast<double>(padding)) + (40ll << 20);
        const long long peak = peakMemoryOf({"check", path});
        EXPECT_GT(peak, 0);
        EXPECT_LT(peak, bound) << peak;
        // Standard input, from a pipe, is held once: with the text the
        // catalogue and the explanation make of it, about two copies.
        const long long piped = peakMemoryOf({"check", "-"}, path);
        EXPECT_GT(piped, 0);
        EXPECT_LT(piped, bound) << piped;
    }
}

namespace {

// `bytes` as one word of a bash script, which goes to bash as text: bytes
// outside ASCII, quotes and backslashes as $'\xNN'.
std::string word(const std::string& bytes)
{
    static const char hex[] = "0123456789abcdef";
    std::string quoted = "$'";
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x80 || byte < 0x20 || c == '\'' || c == '\\')
            quoted += std::string("\\x") + hex[byte >> 4] + hex[byte & 0x0F];
        else
            quoted += c;
    }
    return quoted + "'";
}

}  // namespace

// A FILE or DIR argument is a file name, byte for byte: a name that is not
// valid in the file-name encoding is opened, and shown with those bytes
// escaped; in JSON each such byte is the lone surrogate U+DC80 + (byte - 0x80).
TEST(ToolFileNameTest, ArgumentsAreFileNamesByteForByte)
{
    TempFolder folder;
    const std::string file = folder.write("a\xFF.xml", offeringBody(kIdA, "1"));
    folder.write("v/updateinfo/" + kIdA + ".xml", offeringDocument(kIdA, 1));
    folder.write("v\xFF/updateinfo/" + kIdA + ".xml", offeringDocument(kIdA, 1));
    folder.write("d\xFF/" + kIdB + ".xml", offeringDocument(kIdB, 2));
    const std::string config = folder.write("c\xFF.ini", "[Directories]\nVarPath=" + folder.pathOf("v") + "\n");
    const std::string shown = folder.pathOf("a\\xFF.xml");
    const struct {
        std::string script;
        std::string out;  // a part of standard output and standard error
    } cases[] = {
        {"\"$0\" check " + word(file) + "; echo $?",
         shown + ": SUCCESS: ApplicationId " + kIdA + ", VersionNumber 1\n"},
        {"\"$0\" check " + word(file) + "; echo $?",
         shown + ": warning: in an update folder the catalogue would pass over this file: its name is not valid in "
                 "the system's file-name encoding [passed-over-name]\n"},
        {"\"$0\" check " + word(folder.pathOf("b\xFE.xml")) + "; echo $?",
         folder.pathOf("b\\xFE.xml") + ": LOAD_FAILED: the file cannot be opened: No such file or directory "
                                       "[cannot-open]\n"},
        {"\"$0\" list --config " + word(config) + "; echo $?", kIdA + "        1\n0\n"},
        // A DIR so named is a folder, walked by its bytes, never a document.
        {"\"$0\" check " + word(folder.pathOf("d\xFF")) + "; echo $?",
         folder.pathOf("d\\xFF/") + kIdB + ".xml: SUCCESS: ApplicationId " + kIdB +
             ", VersionNumber 2\n"
             "1 document seen: 1 taken, 0 not taken\n0\n"},
        {"\"$0\" list --var-path " + word(folder.pathOf("v\xFF")) + " 2>&1; echo $?",
         "oskaval: the update folder " + folder.pathOf("v\\xFF") +
             "/updateinfo/ cannot be read: its name is not "
             "valid in the system's file-name encoding\n4\n"},
        {"\"$0\" list " + word("zz\xFF") + " 2>&1; echo $?",
         "oskaval: list takes no arguments, but 'zz\\xFF' was given\n64\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        const ToolRun run = shell(c.script);
        EXPECT_TRUE(contains(run.out + run.err, c.out)) << run.out << run.err;
        EXPECT_FALSE(contains(run.out + run.err, "\xEF\xBF\xBD")) << "U+FFFD in " << run.out << run.err;
    }
    const QJsonObject result = json(shell("\"$0\" check --json " + word(file)).out).array().at(0).toObject();
    EXPECT_EQ(result.value("result").toString(), "SUCCESS");
    EXPECT_EQ(result.value("file").toString(), QString::fromStdString(folder.pathOf("a")) + QChar(0xDCFF) + ".xml");
}

// FILEs joining a catalogue are one document when they name one file, and
// two when they name two, whatever bytes of their names do not decode:
// folders whose names differ only in such a byte are two folders.
TEST(ToolFileNameTest, FilesJoiningACatalogueAreOneDocumentExactlyWhenTheyAreOneFile)
{
    TempFolder folder;
    folder.write("var/updateinfo/" + kIdC + ".xml", offeringDocument(kIdC, 1));
    folder.write("d\xFE/" + kIdA + ".xml", offeringDocument(kIdA, 1));
    folder.write("d\xFF/" + kIdA + ".xml", offeringDocument(kIdA, 2));
    folder.link(folder.pathOf("d\xFE"), "l1");
    folder.link(folder.pathOf("d\xFF"), "l2");
    const struct {
        std::string first;
        std::string second;
        std::string summary;
    } cases[] = {
        {"l1", "d\xFE", "1 document seen: 1 taken, 0 not taken\n"},
        {"l1", "l2", "2 documents seen: 2 taken, 0 not taken; 1 warning\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first + " " + c.second);
        const ToolRun run = shell("\"$0\" check --var-path " + word(folder.pathOf("var")) + " " +
                                  word(folder.pathOf(c.first + "/" + kIdA + ".xml")) + " " +
                                  word(folder.pathOf(c.second + "/" + kIdA + ".xml")));
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_TRUE(contains(run.out, c.summary)) << run.out;
    }
}

// A link in an update folder may lead to any file the user can read: a
// document whose real path lies outside the folder being checked (for a
// FILE, the folder it is named in) is judged and placed as a copy inside
// would be, in every command and format, but no byte of its text is shown.
TEST(ToolCheckInputTest, NoTextIsShownOfADocumentOutsideTheFolderChecked)
{
    if (!TempFolder::canLink())
        GTEST_SKIP() << "no symbolic links here";
    TempFolder folder;
    const std::string token = "ghp_FakeToken0123456789abcdef";
    const std::string credentials = "https://octocat:" + token + "@github.com\n";
    folder.write("home/.git-credentials", credentials);
    folder.write("home/docs/" + kIdB + ".xml", wrongShape(token));
    const std::string copy = folder.write("copy/" + kIdA + ".xml", credentials);
    const std::string update = folder.makeFolder("var/updateinfo");
    const std::string link = update + "/" + kIdA + ".xml";
    folder.link(folder.pathOf("home/.git-credentials"), "var/updateinfo/" + kIdA + ".xml");
    folder.link("../../home/docs", "var/updateinfo/linked");
    // A link that stays inside the folder is shown as its target is.
    folder.write("var/updateinfo/real/" + kIdC + ".xml", wrongShape("inside-" + kIdC.substr(7)));
    folder.link("real/" + kIdC + ".xml", "var/updateinfo/" + kIdC + ".xml");

    // The verdict a copy inside the folder gets: result, code and place.
    const QJsonObject inside = json(oskaval({"check", "--json", copy}).out).array().at(0).toObject();
    ASSERT_EQ(inside.value("result").toString(), "INVALID_CONTENT");
    const std::string var = folder.pathOf("var");
    const std::vector<std::string> invocations[] = {
        {"check", "--var-path", var},      {"check", update}, {"check", link}, {"check", "--var-path", var, link},
        {"show", kIdA, "--var-path", var},
    };
    for (const std::vector<std::string>& invocation : invocations) {
        for (const char* format : {"text", "json", "gcc", "github", "sarif"}) {
            const bool asJson = format == std::string("json");
            if (invocation[0] == "show" && !asJson && format != std::string("text"))
                continue;  // show writes text or JSON only
            std::vector<std::string> arguments = invocation;
            arguments.insert(arguments.end(), {"--format", format});
            std::string shown;
            for (const std::string& a : arguments)
                shown += a + " ";
            SCOPED_TRACE(shown);
            const ToolRun run = oskaval(arguments);
            EXPECT_EQ(run.status, invocation[0] == "show" ? 1 : 2);
            for (const std::string& text : {run.out, run.err}) {
                EXPECT_FALSE(contains(text, "octocat")) << text;
                EXPECT_FALSE(contains(text, "FakeToken")) << text;
                EXPECT_FALSE(contains(text, "github")) << text;
            }
            const std::string both = run.out + run.err;
            EXPECT_TRUE(contains(both, "lies outside the folder being checked")) << both;
            if (format == std::string("text")) {
                // The place, and no excerpt or caret line under it.
                const std::string placed = link + ":" + std::to_string(inside.value("line").toInt()) + ":" +
                                           std::to_string(inside.value("column").toInt()) + ": INVALID_CONTENT: ";
                const std::vector<std::string> shownLines = lines(both);
                const auto at = std::find_if(shownLines.begin(), shownLines.end(),
                                             [&](const std::string& line) { return contains(line, placed); });
                ASSERT_NE(at, shownLines.end()) << both;
                EXPECT_TRUE(at + 1 == shownLines.end() || !contains(at[1], "    ")) << both;
            } else if (asJson && invocation[0] == "check") {
                for (const QJsonValue& value : json(run.out).array()) {
                    const QJsonObject result = value.toObject();
                    if (result.value("file").toString().toStdString() != link)
                        continue;
                    for (const char* key : {"result", "code", "line", "column"})
                        EXPECT_EQ(result.value(key), inside.value(key)) << key;
                }
            }
        }
    }
    const std::vector<std::string> whole = lines(oskaval({"check", "--var-path", var}).out);
    const auto inLink = std::find_if(whole.begin(), whole.end(), [&](const std::string& line) {
        return line.rfind(update + "/" + kIdC + ".xml:", 0) == 0;
    });
    ASSERT_NE(inLink, whole.end());
    ASSERT_NE(inLink + 2, whole.end());
    EXPECT_EQ(inLink[1].rfind("    ", 0), 0u) << inLink[1];
    EXPECT_TRUE(contains(inLink[2], "^")) << inLink[2];
}

// Names that differ never look alike: in text the escape character is
// escaped too, and in JSON a byte that does not decode has one form, the
// same for a FILE argument, a document of a walk and a name that the walk
// cannot see. Each pair differs only where an escape could hide it.
TEST(ToolFileNameTest, NamesThatDifferAreShownApart)
{
    // A JSON string as ASCII: every other UTF-16 unit as {XXXX}.
    const auto spelled = [](const QString& text) {
        std::string ascii;
        for (const QChar c : text)
            ascii += c.unicode() < 0x80 ? std::string(1, static_cast<char>(c.unicode()))
                                        : "{" + QString::number(c.unicode(), 16).toUpper().toStdString() + "}";
        return ascii;
    };
    const struct {
        std::string name;  // bytes
        std::string text;  // as text shows it
        std::string json;  // as JSON holds it, spelled
    } cases[] = {
        {"a\\xFF.xml", "a\\\\xFF.xml", "a\\xFF.xml"},
        {"a\xFF.xml", "a\\xFF.xml", "a{DCFF}.xml"},
        {"b\\n.xml", "b\\\\n.xml", "b\\n.xml"},
        {"b\n.xml", "b\\n.xml", "b\n.xml"},
        {"c\\\xFF.xml", "c\\\\\\xFF.xml", "c\\{DCFF}.xml"},
        {"d\\udcff.xml", "d\\\\udcff.xml", "d\\udcff.xml"},
        {"d\xFF.xml", "d\\xFF.xml", "d{DCFF}.xml"},
        // U+FFFD itself, and the three bytes that would encode U+DCFF, which
        // UTF-8 does not allow.
        {"e\xEF\xBF\xBD.xml", "e\xEF\xBF\xBD.xml", "e{FFFD}.xml"},
        {"e\xED\xB3\xBF.xml", "e\\xED\\xB3\\xBF.xml", "e{DCED}{DCB3}{DCBF}.xml"},
        {"e\xFF.xml", "e\\xFF.xml", "e{DCFF}.xml"},
    };
    TempFolder folder;
    const std::string base = folder.pathOf("n") + "/";
    std::set<std::string> texts, jsons;
    for (const auto& c : cases) {
        folder.write("n/" + c.name, offeringDocument(kIdA, 1));
        texts.insert(base + c.text);
        jsons.insert(base + c.json);
    }
    EXPECT_EQ(texts.size(), std::size(cases));
    EXPECT_EQ(jsons.size(), std::size(cases));

    // The name before ": SUCCESS: " or ": warning: " (and a warning's place)
    // on every line that has one.
    const auto textNames = [&](const std::string& out) {
        std::set<std::string> names;
        for (const std::string& line : lines(out))
            for (const char* after : {": SUCCESS: ", ": warning: "})
                if (line.rfind(base, 0) == 0 && contains(line, after)) {
                    std::string name = line.substr(0, line.find(after));
                    std::smatch place;
                    if (std::regex_search(name, place, std::regex(":[0-9]+:[0-9]+$")))
                        name.erase(static_cast<std::size_t>(place.position(0)));
                    names.insert(name);
                    break;
                }
        return names;
    };
    const auto jsonNames = [&](const std::string& out) {
        std::set<std::string> names;
        for (const QJsonValue& value : json(out).array())
            names.insert(spelled(value.toObject().value("file").toString()));
        return names;
    };
    const std::string tool = "LC_ALL=C.UTF-8 \"$0\" check ";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string file = word(base + c.name);
        EXPECT_EQ(textNames(shell(tool + file).out), std::set<std::string>{base + c.text});
        EXPECT_EQ(jsonNames(shell(tool + "--json " + file).out), std::set<std::string>{base + c.json});
    }
    // The walk of the folder: documents, and names it cannot see.
    const std::string walked = word(folder.pathOf("n"));
    EXPECT_EQ(textNames(shell(tool + walked).out), texts);
    EXPECT_EQ(jsonNames(shell(tool + "--json " + walked).out), jsons);
}

#endif

// The README's --config example runs as written, from the project's folder.
TEST(ToolDocumentationTest, ExampleConfigurationRunsAsWritten)
{
    ToolSetting fromSource;
    fromSource.workingFolder = OSKAVAL_SOURCE_DIR;
    const ToolRun list = oskaval({"list", "--config", "examples/suite.ini", "--json"}, fromSource);
    EXPECT_EQ(list.status, 0) << list.err;
    EXPECT_EQ(json(list.out).array().size(), 5);
}

#ifndef _WIN32
// FIFOs and devices exist on POSIX systems only.
// Whatever a path names, check answers at once, as the catalogue would: it
// reads only regular files, and its walk leaves the rest out.
TEST(ToolCheckInputTest, AnythingButARegularFileFailsAloneWithoutBlocking)
{
    TempFolder var;
    const std::string fifo = var.pathOf("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    var.link(fifo, "updateinfo/fifo.xml");
    var.link("/dev/zero", "updateinfo/zero.xml");
    var.write("updateinfo/" + kIdA + ".xml", offeringDocument(kIdA, 1));
    var.makeFolder("updateinfo/folder.xml");
    const struct {
        std::string file;
        std::string message;
    } cases[] = {
        {fifo, "it is not a regular file; the catalogue reads only regular files [not-a-regular-file]"},
        {var.pathOf("updateinfo/fifo.xml"),
         "it is not a regular file; the catalogue reads only regular files [not-a-regular-file]"},
        {var.pathOf("updateinfo/zero.xml"),
         "it is not a regular file; the catalogue reads only regular files [not-a-regular-file]"},
#ifdef __linux__
        // Regular files that report a size of 0 and yield more (the page map
        // without end): read no further than one byte past their size.
        {"/proc/self/pagemap", "reading it failed: Invalid argument [read-failed]"},
        {"/proc/self/status", "it holds more than the 0 bytes its size said when it was opened [read-failed]"},
#endif
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const ToolRun run = oskaval({"check", c.file});
        EXPECT_EQ(run.status, 3);
        EXPECT_EQ(lines(run.out).at(0), c.file + ": LOAD_FAILED: " + c.message);
    }
    // The walk leaves them out: only the one document is seen, and the two
    // links named like documents are warned of.
    const ToolRun whole = oskaval({"check", "--var-path", var.path()});
    EXPECT_EQ(whole.status, 0);
    EXPECT_EQ(lines(whole.out).back(), "1 document seen: 1 taken, 0 not taken; 2 entries passed over; 2 warnings");
    EXPECT_TRUE(contains(whole.out, var.pathOf("updateinfo/fifo.xml") +
                                        ": warning: the catalogue passes over this "
                                        "file: it is not a regular file, or a link that leads nowhere "
                                        "[passed-over-document]"))
        << whole.out;
}
#endif

#ifdef __linux__
// The whole catalogue reads such files no further than one byte past their
// size either: each fails alone.
TEST(ToolCheckInputTest, FilesThatYieldMoreThanTheirSizeFailAloneInTheCatalogue)
{
    TempFolder var;
    var.link("/proc/self/pagemap", "updateinfo/pagemap.xml");
    var.link("/proc/self/status", "updateinfo/status.xml");
    var.write("updateinfo/" + kIdA + ".xml", offeringDocument(kIdA, 1));
    const ToolRun whole = oskaval({"check", "--var-path", var.path()});
    EXPECT_EQ(whole.status, 3);
    const std::vector<std::string> out = lines(whole.out);
    EXPECT_NE(std::find(out.begin(), out.end(),
                        var.pathOf("updateinfo/pagemap.xml") +
                            ": LOAD_FAILED: reading it failed: Invalid argument [read-failed]"),
              out.end());
    EXPECT_EQ(out.back(), "3 documents seen: 1 taken, 2 not taken (2 LOAD_FAILED)");

    // list has no word of its own for a file it cannot read: the library's
    // line comes as the tool's note, after the count that check explains.
    const ToolRun list = oskaval({"list", "--var-path", var.path()});
    EXPECT_EQ(list.status, 0);
    const std::vector<std::string> said = lines(list.err);
    for (const std::string name : {"pagemap.xml", "status.xml"})
        EXPECT_EQ(std::count(said.begin(), said.end(),
                             "oskaval: note: Oskaval.cpp[213] -> LIVEUPDATE: The file " +
                                 var.pathOf("updateinfo/" + std::string(name)) + " can't be open"),
                  1)
            << list.err;
    // show explains such a candidate itself.
    var.link("/proc/self/status", "updateinfo/" + kIdB + ".xml");
    const ToolRun show = oskaval({"show", kIdB, "--var-path", var.path()});
    EXPECT_EQ(show.status, 1);
    EXPECT_FALSE(contains(show.err, "note:")) << show.err;
    EXPECT_TRUE(contains(show.err, kIdB + ".xml: LOAD_FAILED: ")) << show.err;
}
#endif

// A document whose declaration's end is repeated 100,000 times before a root
// that breaks off (195 KiB) is explained like any other, in the whole
// catalogue and in JSON, beside a document that is taken.
TEST(ToolCheckInputTest, ADocumentThatIsHardToMatchIsExplainedLikeAnyOther)
{
    TempFolder var;
    std::string hard = "<?xml version=\"1\"";
    for (int i = 0; i < 100000; ++i)
        hard += "?>";
    hard += " <serviceOffering>x";
    const std::string file = var.write("updateinfo/hard.xml", hard);
    var.write("updateinfo/" + kIdA + ".xml", offeringDocument(kIdA, 1));
    const ToolRun run = oskaval({"check", "--json", "--var-path", var.path()});
    EXPECT_EQ(run.status, 2);
    const QJsonArray results = json(run.out).array();
    ASSERT_EQ(results.size(), 2);
    for (const QJsonValue& value : results) {
        const QJsonObject object = value.toObject();
        if (object.value("file").toString().toStdString() != asListed(file)) {
            EXPECT_EQ(object.value("result").toString(), "SUCCESS");
            continue;
        }
        EXPECT_EQ(object.value("result").toString(), "INVALID_CONTENT");
        EXPECT_EQ(object.value("line").toInt(), 1);
        EXPECT_EQ(object.value("column").toInt(), static_cast<int>(hard.size()));  // the "x"
        EXPECT_EQ(object.value("message").toString().toStdString(),
                  "word characters are not allowed between tags; expected \"<ApplicationId>\"");
    }
}
