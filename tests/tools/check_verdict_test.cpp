// check's verdict on one document as the tool and the C interface give it,
// where the document changes between the engine's judgement and the
// explanation: the catalogue's verdict stands.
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

// A refused document that is gone when check reads it again to explain
// keeps the result and code the catalogue gave it; the message says what
// the refusal itself tells and why no place is given.
TEST(CheckVerdictTest, ARefusalThatCannotBeReadAgainKeepsTheCataloguesVerdict)
{
    const struct {
        std::string text;
        Oskaval::Error result;
        std::string code;
        std::string said;  // the message's beginning
    } cases[] = {
        {"<serviceOffering/>\n", Oskaval::INVALID_CONTENT, "shape-mismatch",
         "the text leaves the shape the catalogue accepts; "},
        {offeringBody("<&&&&&&&-aaaa-bbbb-cccc-dddddddddddd", "1"), Oskaval::LOAD_FAILED, "not-well-formed",
         "the XML parser says: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        TempFolder folder;
        const std::string path = folder.write("gone.xml", c.text);
        oskaval::CatalogueWalk walk(QString::fromStdString(folder.path()));
        oskaval::EntryFate fate;
        ServiceOfferingEntity record;
        while (walk.next(fate, record) && fate.fate != oskaval::EntryFate::REFUSED) {
        }
        EXPECT_EQ(fate.fate, oskaval::EntryFate::REFUSED);
        EXPECT_EQ(std::remove(path.c_str()), 0);

        const DocumentVerdict verdict =
            oskaval::verdictOf(fate, record, QByteArray::fromStdString(folder.path()));
        EXPECT_EQ(verdict.result, c.result);
        EXPECT_EQ(verdict.code, c.code);
        EXPECT_EQ(verdict.message.rfind(c.said, 0), 0u) << verdict.message;
        EXPECT_NE(verdict.message.find("; the file cannot be read again to say where: the file cannot be opened: "),
                  std::string::npos)
            << verdict.message;
        EXPECT_FALSE(verdict.place);
    }
}
