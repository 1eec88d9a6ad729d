// check's verdict on one document as the tool and the C interface give it,
// where the document changes after the engine's walk read it: the verdict is
// made from the bytes the walk read.
#include "catalogue/Verdict.h"
#include "OfferingText.h"
#include "TempFolder.h"
#include "catalogue/CatalogueWalk.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>

#include <cstdio>
#include <string>

using oskaval::DocumentVerdict;

// A refusal is explained from the bytes the walk read: the file is not read
// again, so one rewritten since is explained as the walk met it.
TEST(CheckVerdictTest, ARefusalIsExplainedFromTheBytesTheWalkRead)
{
    const struct {
        std::string text;
        Oskaval::Error result;
        std::string code;
        std::string said;  // the message's beginning
        unsigned long line;
    } cases[] = {
        {"<serviceOffering/>\n", Oskaval::INVALID_CONTENT, "shape-mismatch", "expected \"<serviceOffering>\"", 1},
        {offeringBody("<&&&&&&&-aaaa-bbbb-cccc-dddddddddddd", "1"), Oskaval::LOAD_FAILED, "not-well-formed",
         "the XML parser says: ", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        TempFolder folder;
        const std::string path = folder.write("gone.xml", c.text);
        oskaval::CatalogueWalk walk(QString::fromStdString(folder.path()));
        oskaval::EntryFate fate;
        ServiceOfferingEntity record;
        while (walk.next(fate, record) && fate.fate() != oskaval::Fate::Refused) {
        }
        EXPECT_EQ(fate.fate(), oskaval::Fate::Refused);
        folder.write("gone.xml", "rewritten since the walk read it");

        const DocumentVerdict verdict = oskaval::verdictOf(fate, record, QByteArray::fromStdString(folder.path()));
        EXPECT_EQ(verdict.result, c.result);
        ASSERT_NE(verdict.firstFault(), nullptr);
        const oskaval::Fault& first = *verdict.firstFault();
        EXPECT_EQ(oskaval::codeName(first.code), c.code);
        EXPECT_EQ(first.message.rfind(c.said, 0), 0u) << first.message;
        ASSERT_TRUE(first.place);
        EXPECT_EQ(first.place->line, c.line);
    }
}
