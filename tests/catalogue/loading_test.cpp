#include "FileUse.h"
#include "LogCapture.h"
#include "OfferingText.h"
#include "OskavalTestPeer.h"
#include "RecordingTool.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <QFile>

#include <algorithm>
#include <fstream>

namespace {

const std::string kId = "0b6f3a52-7c1e-4d8a-9f2b-5e4c3d2a1b0f";

class LoadingTest : public testing::Test {
protected:
    Oskaval::Error load(const std::string& file, ServiceOfferingEntity& entity)
    {
        return OskavalTestPeer::createServiceOfferingEntity(m_manager,
                                                            QFile::decodeName(QByteArray::fromStdString(file)), entity);
    }

    Oskaval m_manager;
    TempFolder m_folder;
    LogCapture m_log;
};

}  // namespace

TEST_F(LoadingTest, ResultsOfDocumentFiles)
{
    const std::string doc = offeringDocument(kId, 7);
    const std::string crlf = withCrLf(doc);
    struct Case {
        const char* name;
        std::string contents;
        Oskaval::Error result;
    };
    const Case cases[] = {
        {"plain document", doc, Oskaval::SUCCESS},
        {"CR LF line ends", crlf, Oskaval::SUCCESS},
        {"blank lines before the declaration", "\n\n   \n" + doc + "\n\n", Oskaval::SUCCESS},
        {"declaration version 1", "<?xml version=\"1\"?>" + doc.substr(doc.find('\n')), Oskaval::SUCCESS},
        {"NUL after the document", doc + std::string("\0<junk>", 7), Oskaval::SUCCESS},
        {"NUL inside the document", doc.substr(0, 30) + std::string("\0", 1) + doc.substr(30),
         Oskaval::INVALID_CONTENT},
        {"empty file", "", Oskaval::INVALID_CONTENT},
        {"wrong shape", "<offering/>", Oskaval::INVALID_CONTENT},
        // The shape lets the declaration run on to the second "?>"; XML ends
        // it at the first, and the stray "?>" before the root is no XML.
        {"a second ?> after the declaration", "<?xml version=\"1.0\"?>?>" + doc.substr(doc.find('\n')),
         Oskaval::LOAD_FAILED},
        {"shape right, XML malformed",
         "<serviceOffering><ApplicationId>" + std::string("<&&&&&&&-aaaa-bbbb-cccc-dddddddddddd") +
             "</ApplicationId><VersionNumber>1</VersionNumber></serviceOffering>",
         Oskaval::LOAD_FAILED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = m_folder.write("doc.xml", c.contents);
        ServiceOfferingEntity entity;
        EXPECT_EQ(load(file, entity), c.result);
        if (c.result == Oskaval::SUCCESS) {
            EXPECT_EQ(entity.getApplicationID().getValue(), kId);
            EXPECT_EQ(entity.getVersionNumber(), 7u);
        }
    }
    EXPECT_TRUE(m_log.lines().empty());
}

TEST_F(LoadingTest, InvalidContentNeverReachesTheRecord)
{
    const std::string file = m_folder.write("doc.xml", "<serviceOffering/>");
    ServiceOfferingEntity entity;
    // Marker values no document here holds; finding them afterwards shows that nothing was written
    // to the entity.
    entity.setApplicationID(UUId("kept"));
    entity.setVersionNumber(9);
    EXPECT_EQ(load(file, entity), Oskaval::INVALID_CONTENT);
    EXPECT_EQ(entity.getApplicationID().getValue(), "kept");
    EXPECT_EQ(entity.getVersionNumber(), 9u);
}

TEST_F(LoadingTest, MissingFileLogsLine213WithItsPath)
{
    // The folder does not exist, and its name holds a two-byte UTF-8 letter that must come back
    // unchanged in the log line.
    const std::string file = m_folder.pathOf("caf\xC3\xA9/absent.xml");
    ServiceOfferingEntity entity;
    entity.setVersionNumber(9);
    EXPECT_EQ(load(file, entity), Oskaval::LOAD_FAILED);
    EXPECT_EQ(m_log.lines(),
              std::vector<std::string>{"Oskaval.cpp[213] -> LIVEUPDATE: The file " + file + " can't be open"});
    EXPECT_EQ(entity.getVersionNumber(), 9u);
}

TEST_F(LoadingTest, BindingExceptionBecomesLoadFailedSilently)
{
    const std::string file = m_folder.write("doc.xml", offeringDocument(kId, 7));
    ToolScript script;
    script.values["ApplicationId\\__nonevalue"] = kId;
    script.throwOnPath = "VersionNumber";
    // Has to stay a named object: the scripted tool serves only while this scope is alive, and
    // load() runs inside it.
    ToolFactoryScope factory(script);
    ServiceOfferingEntity entity;
    EXPECT_EQ(load(file, entity), Oskaval::LOAD_FAILED);
    EXPECT_TRUE(m_log.lines().empty());
    // The binding got as far as the identifier.
    EXPECT_EQ(entity.getApplicationID().getValue(), kId);
}

TEST_F(LoadingTest, BindingSeesTheUntrimmedTextAsRead)
{
    const std::string contents = "\r\n\n" + offeringDocument(kId, 1) + std::string("\0tail", 5);
    const std::string file = m_folder.write("doc.xml", contents);
    std::string seen;
    // The lambda only throws, so its return type is spelled out; deduced, it would be void. It
    // refers to the local "seen" and is therefore removed before the test returns.
    suite_probe::setToolFactory([&seen](const std::string& document, const boost::any&) -> IXMLTool* {
        seen = document;
        throw std::runtime_error("stop");
    });
    ServiceOfferingEntity entity;
    load(file, entity);
    suite_probe::setToolFactory(nullptr);
    // Each CR and everything from the NUL on is gone, but the two leading line breaks remain:
    // trimming serves the shape check only.
    EXPECT_EQ(seen, "\n\n" + offeringDocument(kId, 1));
}

// The text handed on is the file's bytes with every CR dropped, exactly what
// a buffered read in text mode gives, for short files and for files longer
// than the device's buffer.
TEST_F(LoadingTest, TextModeDropsEveryCarriageReturn)
{
    const std::string doc = offeringDocument(kId, 1);
    const std::string crlf = withCrLf(doc);
    std::string lines;
    for (int i = 0; i < 5000; ++i)
        lines += "                  \r\n";
    const std::string blanks(20000, ' ');
    struct Case {
        const char* name;
        std::string contents;
    };
    // In the third case one CR sits at offset 16383 and the next at 16384, on either side of the
    // 16 KiB mark.
    const Case cases[] = {
        {"CR LF line ends", crlf},
        {"lone CRs and CR CR LF", "\r" + doc.substr(0, doc.size() - 1) + "\r\r\n\r"},
        {"CRs about a buffer's end", blanks.substr(0, 16383) + "\r\r\n" + blanks + "\r" + doc},
        {"long CR LF tail", crlf + lines},
        {"no CR at all", doc},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = m_folder.write("doc.xml", c.contents);
        std::string expected = c.contents;
        expected.erase(std::remove(expected.begin(), expected.end(), '\r'), expected.end());

        // Qt's own buffered reading is checked against the expected text first, so a mistake in
        // the expectation shows up here and not as a loader failure.
        QFile buffered(QString::fromStdString(file));
        ASSERT_TRUE(buffered.open(QIODevice::ReadOnly | QIODevice::Text));
        EXPECT_EQ(buffered.readAll().toStdString(), expected);

        std::string seen;
        suite_probe::setToolFactory([&seen](const std::string& document, const boost::any&) -> IXMLTool* {
            seen = document;
            throw std::runtime_error("stop");
        });
        ServiceOfferingEntity entity;
        // LOAD_FAILED comes from the factory's exception, so the text had passed the shape check;
        // otherwise the result would be INVALID_CONTENT.
        EXPECT_EQ(load(file, entity), Oskaval::LOAD_FAILED);
        suite_probe::setToolFactory(nullptr);
        EXPECT_EQ(seen, expected);
    }
}

// The document's file is closed before anything looks at its text: by the
// time the binding runs, no descriptor of the process refers to it.
TEST_F(LoadingTest, FileIsClosedBeforeItsTextIsExamined)
{
    if (!fileUseVisible())
        GTEST_SKIP() << "open files cannot be seen here";
    const std::string file = m_folder.write("doc.xml", offeringDocument(kId, 1));
    {
        // A control: the probe must see a file that is known to be open. The block closes the
        // stream before the real check.
        std::ifstream held(file);
        ASSERT_TRUE(isOpenInThisProcess(file));
    }
    int bindings = 0;
    // Starts as true, so a binding that never ran cannot pass for a closed file.
    bool openWhileBound = true;
    suite_probe::setToolFactory([&](const std::string&, const boost::any&) -> IXMLTool* {
        ++bindings;
        openWhileBound = isOpenInThisProcess(file);
        throw std::runtime_error("stop");
    });
    ServiceOfferingEntity entity;
    load(file, entity);
    suite_probe::setToolFactory(nullptr);
    EXPECT_EQ(bindings, 1);
    EXPECT_FALSE(openWhileBound);
}
