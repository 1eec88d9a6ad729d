// Every fault of a document in one verdict, each with its place and, for a
// mechanical fault, its repair: against the catalogue's own verdict on
// generated variants, and on documents with several faults at once.
#include "DocumentVariants.h"
#include "OfferingText.h"
#include "OskavalTestPeer.h"
#include "TempFolder.h"
#include "catalogue/DocumentFaults.h"
#include "catalogue/DocumentLoad.h"
#include "catalogue/FixPlan.h"
#include "catalogue/ShapeExplainer.h"
#include "catalogue/Verdict.h"

#include <Oskaval.h>
#include <ServiceOfferingEntity.h>

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>

#include <cctype>
#include <string>
#include <utility>
#include <vector>

using oskaval::DocumentVerdict;
using oskaval::Edit;
using oskaval::Fault;

namespace {

const std::string kId = "3f2b8c1e-6d4a-4e9b-a7c2-1b5e9d0f4a38";

DocumentVerdict verdictOn(const std::string& bytes) { return oskaval::checkBytes(QStringLiteral("d.xml"), bytes); }

// Every edit of every repair the verdict's faults carry.
std::vector<Edit> allEdits(const DocumentVerdict& verdict)
{
    std::vector<Edit> edits;
    for (const Fault& fault : verdict.faults)
        if (fault.repair)
            edits.insert(edits.end(), fault.repair->edits.begin(), fault.repair->edits.end());
    return edits;
}

std::string codesOf(const DocumentVerdict& verdict)
{
    std::string codes;
    for (const Fault& fault : verdict.faults)
        codes += (codes.empty() ? "" : " ") + std::string(oskaval::codeName(fault.code)) +
                 (fault.fixable() ? "+" : "-");
    return codes;
}

std::string body(const std::string& id, const std::string& version)
{
    return "<serviceOffering>\n  <ApplicationId>" + id + "</ApplicationId>\n  <VersionNumber>" + version +
           "</VersionNumber>\n</serviceOffering>\n";
}

std::string utf16(const std::string& ascii, bool big)
{
    std::string out = big ? "\xFE\xFF" : "\xFF\xFE";
    for (char c : ascii)
        out += big ? std::string{'\0', c} : std::string{c, '\0'};
    return out;
}

}  // namespace

// Several faults in one run, each with its code, in document order; "+"
// marks one the engine repairs. Where every fault is mechanical, the
// repairs together make a document the catalogue takes, with the
// ApplicationId and VersionNumber the author wrote.
TEST(VerdictFaultsTest, TellsEveryFaultItCanTellApartAndRepairsTheMechanicalOnes)
{
    const struct {
        const char* what;
        std::string text;
        std::string codes;
    } cases[] = {
        {"mark, quotes and braces", "\xEF\xBB\xBF<?xml version='1.0'?>\n" + body("{" + kId + "}", "7"),
         "byte-order-mark+ declaration-quotes+ text-around-application-id+"},
        {"typographic quotes, attributes, case, order",
         "<?xml version=\xE2\x80\x9C"
         "1.0\xE2\x80\x9D encoding=\"UTF-8\" standalone=\"yes\"?>\n<ServiceOffering>\n"
         "<VersionNumber>7</VersionNumber>\n<ApplicationId> " +
             kId + "\n</ApplicationId>\n</serviceOffering>\n",
         "declaration-quotes+ declaration-attribute+ misspelt-element+ elements-out-of-order+ "
         "text-around-application-id+"},
        {"UTF-16, little-endian", utf16(body(kId, "7"), false), "utf-16+"},
        {"UTF-16, big-endian", utf16(body(kId, "7"), true), "utf-16+"},
        {"end tag in another case",
         body(kId, "7").replace(body(kId, "7").find("</VersionNumber>"), 16, "</versionnumber>"), "misspelt-element+"},
        // The author's own values and words are never repaired; the
        // explainer reads on past them where it can.
        {"a bad version, then braces", "<?xml version=\"1.10\"?>\n" + body("{" + kId + "}", "1.5"),
         "declaration-version- text-around-application-id+ bad-version-number-"},
        {"a comment with words", "<!-- offering -->\n" + body(" " + kId, "7"),
         "comment-with-words- text-around-application-id+"},
        // Bytes that pair with NUL bytes once a comment is left out: no
        // UTF-16 in a document that is not.
        {"a comment with words, then NUL pairs", std::string("<!-- a -->\0!\0-\0<\0", 18), "comment-with-words-"},
        {"a misspelt name", body(kId, "7").replace(2, 1, "x"), "misspelt-element-"},
        // A carriage return inside a name is dropped as the catalogue reads
        // it: the name read on past is the whole name, told once.
        {"a misspelt name with a carriage return inside",
         body(kId, "7").replace(body(kId, "7").find("</ApplicationId>"), 16, "</Application\rI>"), "misspelt-element-"},
        // The explainer reads on past a missing element or tag, and an
        // identifier of the wrong form, each put in with a value of its form.
        {"a missing element", "<serviceOffering>\n<ApplicationId>{" + kId + "}</ApplicationId>\n</serviceOffering>",
         "text-around-application-id+ missing-element-"},
        {"a missing element, then a bad version",
         "<serviceOffering>\n<VersionNumber>1.5</VersionNumber>\n</serviceOffering>\n",
         "missing-element- bad-version-number-"},
        {"a missing end tag, then braces around the version",
         "<serviceOffering><ApplicationId>" + kId + "<VersionNumber>{7}</VersionNumber></serviceOffering>",
         "missing-element- bad-version-number-"},
        {"an identifier too short, then a bad version, then a name's case",
         "<?xml version='1.0'?>\n" +
             body("abc", "1.5").replace(body("abc", "1.5").rfind("serviceOffering"), 15, "ServiceOffering"),
         "declaration-quotes+ shape-mismatch- bad-version-number- misspelt-element+"},
        // Mended into the shape, the text is parsed: the parser's fault ends the list.
        {"mark, then malformed XML",
         "\xEF\xBB\xBF<?xml version=\"1.0\"?>" + body("<&&&&&&&-aaaa-bbbb-cccc-dddddddddddd", "1"),
         "byte-order-mark+ not-well-formed-"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const DocumentVerdict verdict = verdictOn(c.text);
        EXPECT_NE(verdict.result, Oskaval::SUCCESS);
        EXPECT_EQ(codesOf(verdict), c.codes);
        for (std::size_t i = 1; i < verdict.faults.size(); ++i) {
            ASSERT_TRUE(verdict.faults[i].place);
            EXPECT_LE(verdict.faults[i - 1].place->offset, verdict.faults[i].place->offset) << i;
        }
        if (c.codes.find('-') != std::string::npos)
            continue;
        const std::optional<std::string> repaired = oskaval::applyEdits(c.text, allEdits(verdict));
        ASSERT_TRUE(repaired);
        ServiceOfferingEntity record;
        const oskaval::DocumentLoad load = oskaval::loadDocumentBytes(QByteArray::fromStdString(*repaired), record);
        EXPECT_TRUE(load.isLoaded()) << *repaired;
        EXPECT_EQ(record.getApplicationID().getValue(), kId);
        EXPECT_EQ(record.getVersionNumber(), 7u);
    }
}

// A name in the wrong case is one fault, whose one repair mends the start
// tag and the end tag that closes the element; mended, the document is the
// one the author meant, byte for byte. Where that end tag is not sure (an
// element of the same name inside, no end tag) the repair mends the start
// tag alone, and what follows is told as it is found. A misspelling is
// never repaired, in either tag.
TEST(VerdictFaultsTest, ANameInTheWrongCaseIsMendedInItsStartAndEndTags)
{
    const std::string good = body(kId, "7");
    const std::string crlf = replacedAll(good, "\n", "\r\n");
    const std::string noRootEnd = good.substr(0, good.find("</serviceOffering>"));
    const struct {
        const char* what;
        std::string text;
        std::string codes;
        std::size_t firstEdits;  // of the first fault's repair
        std::string mended;      // every repair made, when all are offered
    } cases[] = {
        {"the root", replacedAll(good, "serviceOffering", "ServiceOffering"), "misspelt-element+", 2, good},
        {"the root, text after a NUL byte",
         replacedAll(good, "serviceOffering", "ServiceOffering") + std::string("\0tail", 5), "misspelt-element+", 2,
         good + std::string("\0tail", 5)},
        {"ApplicationId", replacedAll(good, "ApplicationId", "applicationId"), "misspelt-element+", 2, good},
        {"VersionNumber, CR LF line ends", replacedAll(crlf, "VersionNumber", "VERSIONNUMBER"), "misspelt-element+", 2,
         crlf},
        {"the end tag in a third case",
         replacedAll(replacedAll(good, "<ApplicationId>", "<applicationid>"), "</ApplicationId>", "</APPLICATIONID>"),
         "misspelt-element+", 2, good},
        {"the end tag right already", replacedAll(good, "<VersionNumber>", "<versionNumber>"), "misspelt-element+", 1,
         good},
        {"every name",
         replacedAll(
             replacedAll(replacedAll(good, "serviceOffering", "serviceoffering"), "ApplicationId", "applicationID"),
             "VersionNumber", "versionnumber"),
         "misspelt-element+ misspelt-element+ misspelt-element+", 2, good},
        {"a root of the same name inside",
         "<ServiceOffering>" + replacedAll(good, "serviceOffering", "ServiceOffering") + "</ServiceOffering>\n",
         "misspelt-element+ shape-mismatch-", 1, ""},
        {"a root without its end tag", replacedAll(noRootEnd, "serviceOffering", "ServiceOffering"),
         "misspelt-element+ shape-mismatch-", 1, ""},
        {"an ApplicationId without its end tag",
         replacedAll(good, "<ApplicationId>", "<applicationId>").replace(good.find("</ApplicationId>"), 16, ""),
         "misspelt-element+ shape-mismatch-", 1, ""},
        {"an ApplicationId inside one of the same name",
         replacedAll(good, "ApplicationId>", "applicationId><applicationId>"), "misspelt-element+ shape-mismatch-", 1,
         ""},
        {"a misspelt name in both tags", replacedAll(good, "ApplicationId", "AplicationId"),
         "misspelt-element- misspelt-element-", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const DocumentVerdict verdict = verdictOn(c.text);
        EXPECT_EQ(codesOf(verdict), c.codes);
        ASSERT_FALSE(verdict.faults.empty());
        const Fault& first = verdict.faults.front();
        EXPECT_EQ(first.repair ? first.repair->edits.size() : 0u, c.firstEdits);
        if (first.repair) {
            for (std::size_t i = 1; i < first.repair->edits.size(); ++i)
                EXPECT_LT(first.repair->edits[i - 1].offset, first.repair->edits[i].offset);
        }
        if (!c.mended.empty()) {
            EXPECT_EQ(oskaval::applyEdits(c.text, allEdits(verdict)), std::optional<std::string>(c.mended));
        }
    }
}

// Every valid document with the names of any of its six tags in another
// case (lower, upper, or the first letter's flipped): one fault for each
// element whose case is wrong in either tag, each with its repair, and the
// repairs together, or fix's plan, give back the author's document.
TEST(VerdictFaultsTest, EveryCaseSlipInTheTagsOfValidDocumentsIsRepaired)
{
    const std::string names[] = {"serviceOffering", "ApplicationId", "VersionNumber"};
    for (const std::string& valid : validDocuments())
        for (unsigned tags = 1; tags < 64; ++tags) {
            std::string text = valid;
            std::size_t elements = 0;
            for (std::size_t e = 0; e < 3; ++e) {
                const bool start = tags & (1u << (2 * e));
                const bool end = tags & (1u << (2 * e + 1));
                elements += start || end;
                for (const bool closing : {false, true}) {
                    if (!(closing ? end : start))
                        continue;
                    const std::string tag = (closing ? "</" : "<") + names[e] + ">";
                    const std::size_t at = text.find(tag);
                    ASSERT_NE(at, std::string::npos) << tag;
                    std::string name = names[e];
                    switch ((tags + e + closing) % 3) {
                    case 0:
                        for (char& c : name)
                            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                        break;
                    case 1:
                        for (char& c : name)
                            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
                        break;
                    default: name[0] = static_cast<char>(name[0] ^ 0x20); break;
                    }
                    text.replace(at + tag.size() - 1 - names[e].size(), names[e].size(), name);
                }
            }
            SCOPED_TRACE(::testing::PrintToString(text));
            const DocumentVerdict verdict = verdictOn(text);
            EXPECT_EQ(verdict.faults.size(), elements) << codesOf(verdict);
            for (const Fault& fault : verdict.faults) {
                EXPECT_EQ(fault.code, oskaval::FaultCode::MisspeltElement);
                EXPECT_TRUE(fault.fixable());
            }
            EXPECT_EQ(oskaval::applyEdits(text, allEdits(verdict)), std::optional<std::string>(valid));
            const oskaval::FixPlan plan = oskaval::planFix(QByteArray::fromStdString(text), QStringLiteral("d.xml"));
            EXPECT_EQ(plan.outcome, oskaval::FixPlan::FIXED) << plan.why;
            EXPECT_EQ(plan.fixed.toStdString(), valid);
        }
}

// The places of a later fault are in the file's own bytes: a fault found
// after the byte-order mark was mended in a copy is shown where it stands
// in the file, line and columns derived from there.
TEST(VerdictFaultsTest, PlacesAreInTheFilesOwnBytes)
{
    const std::string text = "\xEF\xBB\xBF<?xml version='1.0'?>\r\n<serviceOffering><ApplicationId>{" + kId +
                             "}</ApplicationId><VersionNumber>7</VersionNumber></serviceOffering>";
    const DocumentVerdict verdict = verdictOn(text);
    ASSERT_EQ(verdict.faults.size(), 3u);
    const Fault& quotes = verdict.faults[1];
    EXPECT_EQ(quotes.place->offset, text.find('\''));
    EXPECT_EQ(quotes.place->line, 1u);
    EXPECT_EQ(quotes.place->column, text.find('\'') + 1);
    EXPECT_EQ(quotes.place->utf16Column, text.find('\'') - 1);  // the mark is one UTF-16 unit
    const Fault& braces = verdict.faults[2];
    EXPECT_EQ(braces.place->offset, text.find('{'));
    EXPECT_EQ(braces.place->line, 2u);
    EXPECT_EQ(braces.lineText.substr(braces.lineColumn - 1, 1), "{");
    ASSERT_TRUE(braces.repair);
    EXPECT_EQ(braces.repair->edits, (std::vector<Edit>{{text.find('{'), 1, ""}, {text.find('}'), 1, ""}}));
}

// Over generated variants of valid documents: a document has faults exactly
// when the catalogue refuses it, its result is the catalogue's, and its
// first fault is the one the explainer has always given. The repairs of a
// verdict never overlap, and where they make a document the catalogue
// takes, it binds an ApplicationId that the author wrote.
TEST(VerdictFaultsTest, FaultsExactlyWhenTheCatalogueRefusesOnGeneratedVariants)
{
    DocumentVariants variants(20270105);
    TempFolder folder;
    Oskaval manager;
    int several = 0;
    int repaired = 0;
    for (int i = 0; i < 3000; ++i) {
        const std::string variant = variants.next();
        SCOPED_TRACE(::testing::Message() << "variant " << i << ": " << ::testing::PrintToString(variant));
        const QString path = QString::fromStdString(folder.write("variant.xml", variant));
        ServiceOfferingEntity entity;
        const Oskaval::Error result = OskavalTestPeer::createServiceOfferingEntity(manager, path, entity);

        const DocumentVerdict verdict = oskaval::checkDocument(path);
        ASSERT_EQ(verdict.result, result);
        ASSERT_EQ(verdict.faults.empty(), result == Oskaval::SUCCESS);
        if (verdict.faults.empty())
            continue;
        const Fault& first = verdict.faults.front();
        if (result == Oskaval::INVALID_CONTENT) {
            const oskaval::ShapeFinding finding = oskaval::explainDocument(oskaval::DocumentText(variant));
            ASSERT_EQ(first.code, finding.code);
            ASSERT_EQ(first.message, finding.message);
            ASSERT_TRUE(first.place);
            ASSERT_EQ(first.place->offset, finding.offset);
        }
        several += verdict.faults.size() > 1;
        for (const Fault& fault : verdict.faults)
            if (fault.place) {
                ASSERT_LE(fault.place->offset, variant.size());
            }
        const std::optional<std::string> mended = oskaval::applyEdits(variant, allEdits(verdict));
        ASSERT_TRUE(mended);
        ServiceOfferingEntity record;
        if (oskaval::loadDocumentBytes(QByteArray::fromStdString(*mended), record).isLoaded()) {
            ++repaired;
            EXPECT_NE(variant.find(record.getApplicationID().getValue()), std::string::npos);
        }
    }
    // The mutations reach several faults and repairs that take (785 and 7
    // of 3,000 when this was written).
    EXPECT_GT(several, 20);
    EXPECT_GT(repaired, 3);
}

// A document larger than the engine takes up again is told its first fault
// only, with its repair, so that it costs one explanation; the same faults
// in a small one are all told. A name in the wrong case in both its tags is
// one fault there too, mended whole by its one repair.
TEST(VerdictFaultsTest, ALargeDocumentIsToldItsFirstFault)
{
    const std::string faults = "\xEF\xBB\xBF<?xml version='1.0'?>";
    const std::string small = faults + body(kId, "7");
    const std::string large = faults + std::string(oskaval::kLargestReadOn, '\n') + body(kId, "7");
    EXPECT_EQ(codesOf(verdictOn(small)), "byte-order-mark+ declaration-quotes+");
    EXPECT_EQ(codesOf(verdictOn(large)), "byte-order-mark+");
    // Its first fault's repair is whole: a name's case in both its tags.
    const std::string root = replacedAll(body(kId, "7"), "serviceOffering", "ServiceOffering");
    const std::string largeRoot = std::string(oskaval::kLargestReadOn, '\n') + root;
    const DocumentVerdict verdict = verdictOn(largeRoot);
    EXPECT_EQ(codesOf(verdict), "misspelt-element+");
    EXPECT_EQ(oskaval::applyEdits(largeRoot, allEdits(verdict)),
              std::optional<std::string>(std::string(oskaval::kLargestReadOn, '\n') + body(kId, "7")));
}

// Edits are made in the order of their offsets whatever the order given;
// overlapping edits, or one past the end, make nothing. Offsets map across
// them both ways, an offset inside a replaced range to its start.
TEST(VerdictFaultsTest, EditsApplyAndMapOffsets)
{
    const std::string bytes = "abcdefgh";
    const std::vector<Edit> edits = {{1, 2, "XYZW"}, {5, 0, "+"}, {6, 2, ""}};  // a[bc]de|f[gh]
    EXPECT_EQ(oskaval::applyEdits(bytes, {edits[2], edits[0], edits[1]}), std::optional<std::string>("aXYZWde+f"));
    EXPECT_EQ(oskaval::applyEdits(bytes, {{1, 3, ""}, {2, 1, "x"}}), std::nullopt);
    EXPECT_EQ(oskaval::applyEdits(bytes, {{7, 2, ""}}), std::nullopt);
    const struct {
        std::size_t before, after;
    } places[] = {{0, 0}, {1, 1}, {3, 5}, {4, 6}, {5, 8}, {6, 9}, {8, 9}};
    for (const auto& p : places) {
        SCOPED_TRACE(p.before);
        EXPECT_EQ(oskaval::offsetAfterEdits(edits, p.before), p.after);
    }
    EXPECT_EQ(oskaval::offsetAfterEdits(edits, 2), 1u);   // inside "bc": the start of "XYZW"
    EXPECT_EQ(oskaval::offsetBeforeEdits(edits, 3), 1u);  // inside "XYZW": the start of "bc"
    EXPECT_EQ(oskaval::offsetBeforeEdits(edits, 6), 4u);
    EXPECT_EQ(oskaval::offsetBeforeEdits(edits, 8), 5u);  // "f", after the inserted "+"
}
