// not-portable-xml held to what xmllint --schema says with the shipped
// schema: over the shape's forms and random variants of them, every
// document the catalogue takes is valid under the schema exactly when it
// draws no not-portable-xml warning (nor not-a-uuid or text-after-nul,
// which name the schema's other refusals). The shipped examples either
// validate or carry the warning.
#include "DocumentVariants.h"
#include "OfferingText.h"
#include "TempFolder.h"

#include "catalogue/DocumentWarnings.h"
#include "catalogue/FileVerdict.h"
#include "catalogue/Verdict.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QStringList>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

using namespace oskaval;

namespace {

const std::string kId = "6f9619ff-8b86-d011-b42d-00c04fc964ff";

std::string body(const std::string& between = std::string(), const std::string& first = std::string(),
                 const std::string& last = std::string())
{
    return "<serviceOffering>" + first + "<ApplicationId>" + kId + "</ApplicationId>" + between +
           "<VersionNumber>3</VersionNumber>" + last + "</serviceOffering>";
}

// The forms of the shape where XML and the catalogue may part: what stands
// before and in the declaration, and between the tags.
std::vector<std::string> shapeForms()
{
    return {
        body(),
        "<?xml version=\"1.0\"?>" + body(),
        "<?xml version=\"1\"?>" + body(),
        "<?xml version=\"1.1\"?>" + body(),
        "<?xml version=\"1.0.1\"?>" + body(),
        "<?xml version=\"2.0\"?>" + body(),
        "<?xml version=\"9.9\"?>" + body(),
        "\n<?xml version=\"1.0\"?>" + body(),
        " <?xml version=\"1.0\"?>" + body(),
        "\n\n" + body() + "\n\n",
        "\f" + body(),
        "\v\n" + body(),
        "<? xml version=\"1.0\"?>" + body(),
        "<?xml-version=\"1.0\"?>" + body(),
        "<?xml\nversion=\"1.0\"?>" + body(),
        "<?xml\tversion=\"1.0\"?>" + body(),
        "<?xml  version=\"1.0\"?>" + body(),
        "<?xml version=\"1.0\" ?>" + body(),
        "<?xml version=\"1.0\"\n?>" + body(),
        "<?xml version=\"1.0\"-?>" + body(),
        "<?xml version=\"1.0\".?>" + body(),
        "<?xml version=\"1.0\"?>--" + body(),
        "<?xml version=\"1.0\"?><!-- -->\r\n" + body() + "\r\n",
        body(" - "),
        body(" ! "),
        body("", "--"),
        body("", "", "."),
        body("<!-- - -->"),
        body("<!---->"),
        body("\xC2\xA0"),
        body("\t\r\n "),
        body("<!-- -- -->"),
    };
}

std::string readFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The codes of the warnings a taken document draws by itself, or nothing
// when the catalogue does not take it.
std::optional<std::vector<std::string>> warningsOf(const std::string& document)
{
    DocumentVerdict verdict = checkBytes(QStringLiteral("-"), document);
    if (verdict.result != Oskaval::SUCCESS)
        return std::nullopt;
    addDocumentWarnings(verdict, QStringLiteral("-"), nullptr);
    std::vector<std::string> codes;
    for (const Warning& warning : verdict.warnings)
        codes.push_back(oskaval::codeName(warning.code));
    return codes;
}

bool has(const std::vector<std::string>& codes, const char* code)
{
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

// Runs xmllint --schema on `files` at once; returns each file's validity.
std::map<std::string, bool> xmllintValidity(const std::vector<std::string>& files)
{
    QStringList arguments{QStringLiteral("--noout"), QStringLiteral("--schema"),
                          QStringLiteral(OSKAVAL_SOURCE_DIR "/tools/oskaval/oskaval-document.xsd")};
    for (const std::string& file : files)
        arguments.append(QString::fromStdString(file));
    QProcess xmllint;
    xmllint.start(QStringLiteral(OSKAVAL_XMLLINT), arguments);
    EXPECT_TRUE(xmllint.waitForFinished(120000));
    const std::string said = xmllint.readAllStandardError().toStdString();
    std::map<std::string, bool> validity;
    for (const std::string& file : files)
        validity[file] = said.find("\n" + file + " validates\n") != std::string::npos ||
                         said.rfind(file + " validates\n", 0) == 0;
    return validity;
}

std::string shown(const std::string& text)
{
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte >= 0x7F) {
            static const char hex[] = "0123456789ABCDEF";
            out += std::string("\\x") + hex[byte >> 4] + hex[byte & 0xF];
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

TEST(PortableXmlTest, ATakenDocumentWithoutTheWarningValidates)
{
    if (std::string(OSKAVAL_XMLLINT).empty())
        GTEST_SKIP() << "xmllint is not installed";
    const std::vector<std::string> forms = shapeForms();
    std::vector<std::string> documents = forms;
    DocumentVariants variants(37);
    for (int i = 0; i < 4000; ++i)
        documents.push_back(variants.next());

    TempFolder folder;
    std::vector<std::string> files;
    std::map<std::string, std::pair<std::string, bool>> judged;  // file: document, warned
    std::size_t warned = 0;
    for (const std::string& document : documents) {
        const std::optional<std::vector<std::string>> codes = warningsOf(document);
        // The schema's other refusals have warnings of their own.
        if (!codes || has(*codes, "not-a-uuid") || has(*codes, "text-after-nul"))
            continue;
        const std::string file = folder.write("d" + std::to_string(files.size()) + ".xml", document);
        files.push_back(file);
        const bool notPortable = has(*codes, "not-portable-xml");
        warned += notPortable ? 1 : 0;
        judged[file] = {document, notPortable};
    }
    // Both kinds are there, in numbers.
    EXPECT_GT(warned, 30u);
    EXPECT_GT(files.size() - warned, 30u);
    // A document without the warning validates, always. A warning where
    // the schema would take the document is a false alarm: none of the
    // shape's forms gives one, and of the variants only a few do, where a
    // carriage return makes what the catalogue reads as a declaration a
    // processing instruction to XML ("<?x\rml").
    const std::map<std::string, bool> validity = xmllintValidity(files);
    std::size_t falseAlarms = 0;
    for (const std::string& file : files) {
        const auto& [document, notPortable] = judged[file];
        if (!notPortable) {
            EXPECT_TRUE(validity.at(file)) << shown(document);
        } else if (validity.at(file)) {
            ++falseAlarms;
            EXPECT_EQ(std::find(forms.begin(), forms.end(), document), forms.end()) << shown(document);
        }
    }
    EXPECT_LE(falseAlarms * 50, warned) << falseAlarms << " of " << warned;
}

TEST(PortableXmlTest, ShippedExamplesValidateOrCarryTheWarning)
{
    if (std::string(OSKAVAL_XMLLINT).empty())
        GTEST_SKIP() << "xmllint is not installed";
    std::vector<std::string> files;
    const QDir examples(QStringLiteral(OSKAVAL_SOURCE_DIR "/examples/var/updateinfo"));
    for (const QString& folder : examples.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        for (const QString& name : QDir(examples.filePath(folder)).entryList({QStringLiteral("*.xml")}, QDir::Files))
            files.push_back(QDir(examples.filePath(folder)).filePath(name).toStdString());
    ASSERT_FALSE(files.empty());
    const std::map<std::string, bool> validity = xmllintValidity(files);
    std::size_t carried = 0;
    for (const std::string& file : files) {
        const std::optional<std::vector<std::string>> codes = warningsOf(readFile(file));
        if (!codes)
            continue;  // refused on purpose: the examples show a refusal too
        SCOPED_TRACE(file);
        EXPECT_NE(validity.at(file), has(*codes, "not-portable-xml"));
        carried += has(*codes, "not-portable-xml") ? 1 : 0;
    }
    // The example of the catalogue's leniency (blank lines before a
    // declaration of version "1") carries it.
    EXPECT_EQ(carried, 1u);
}

// The warning points at the first character that XML tools refuse, in the
// file's bytes (a carriage return the catalogue reads past included).
TEST(PortableXmlTest, TheWarningPointsAtWhatXmlToolsRefuse)
{
    const struct {
        std::string document;
        unsigned long line, column;
    } cases[] = {
        {"\n\n<?xml version=\"1.0\"?>" + body(), 1, 1},
        {"<?xml version=\"1\"?>\n" + body(), 1, 16},
        {"<? xml version=\"1.0\"?>" + body(), 1, 3},
        {"<?xml version=\"1.0\"-?>" + body(), 1, 20},
        {"<?xml version=\"1.0\"?>\n" + body("\n  - "), 3, 3},
        {"<serviceOffering>\r\n<ApplicationId>" + kId +
             "</Application\rId><VersionNumber>3</VersionNumber></serviceOffering>",
         2, 65},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(shown(c.document));
        DocumentVerdict verdict = checkBytes(QStringLiteral("-"), c.document);
        ASSERT_EQ(verdict.result, Oskaval::SUCCESS);
        addDocumentWarnings(verdict, QStringLiteral("-"), nullptr);
        placeWarnings(verdict);
        const auto warning = std::find_if(verdict.warnings.begin(), verdict.warnings.end(), [](const Warning& w) {
            return w.code == oskaval::FaultCode::NotPortableXml;
        });
        ASSERT_NE(warning, verdict.warnings.end());
        ASSERT_TRUE(warning->place.has_value());
        EXPECT_EQ(warning->place->line, c.line);
        EXPECT_EQ(warning->place->column, c.column);
    }
}
