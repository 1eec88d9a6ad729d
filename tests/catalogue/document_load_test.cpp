// loadDocument and loadDocumentBytes: the step that refuses a document, its
// reason and place, and the same judgement of a file's bytes whether the
// file is read or its bytes were read already.
#include "OfferingText.h"
#include "TempFolder.h"

#include "catalogue/DocumentLoad.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>

namespace {

using oskaval::DocumentLoad;

const std::string kId = "5d1e7a93-2b4c-4f08-8e6a-0c9b3d7f1a24";

// Decodes the path's bytes as QFile decodes file names, the counterpart of the encoding Qt uses
// when it opens a file by QString.
QString nameOf(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }

}  // namespace

TEST(DocumentLoadTest, SaysWhichStatusRefusedADocumentAndWhere)
{
    const std::string doc = offeringDocument(kId, 12);
    // The first group of the identifier is eight characters, "<&&&&&&&", so the whole keeps the 36
    // characters of an identifier and passes the shape check, while XML allows no "&" right after
    // "<" and the parser must refuse it.
    const std::string malformed = offeringBody("<&&&&&&&-aaaa-bbbb-cccc-dddddddddddd", "3");
    const struct {
        const char* name;
        // A std::string rather than a char pointer, since some cases hold NUL bytes; their
        // literals are given with a length (5 for "\0junk") because a conversion from const char*
        // would stop at the NUL.
        std::string contents;
        Oskaval::Error code;
        std::optional<oskaval::FaultCode> fault;
    } cases[] = {
        {"a document", doc, Oskaval::SUCCESS, std::nullopt},
        {"CR LF line ends", withCrLf(doc), Oskaval::SUCCESS, std::nullopt},
        {"a NUL byte after the document", doc + std::string("\0junk", 5), Oskaval::SUCCESS, std::nullopt},
        {"an empty file", "", Oskaval::INVALID_CONTENT, oskaval::FaultCode::ShapeMismatch},
        {"a NUL byte inside", doc.substr(0, 40) + std::string("\0", 1) + doc.substr(40), Oskaval::INVALID_CONTENT,
         oskaval::FaultCode::ShapeMismatch},
        {"the shape, but no XML", malformed, Oskaval::LOAD_FAILED, oskaval::FaultCode::NotWellFormed},
        {"the shape, but no XML, CR LF", withCrLf(malformed), Oskaval::LOAD_FAILED, oskaval::FaultCode::NotWellFormed},
    };
    TempFolder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.write("doc.xml", c.contents);
        // A fresh record for each case, so values loaded by an earlier one cannot satisfy the
        // checks below.
        ServiceOfferingEntity fromFile;
        const DocumentLoad file = oskaval::loadDocument(nameOf(path), fromFile);
        EXPECT_EQ(file.code(), c.code);
        EXPECT_EQ(file.fault, c.fault);
        EXPECT_EQ(file.isLoaded(), c.code == Oskaval::SUCCESS);
        EXPECT_EQ(static_cast<bool>(file), c.code == Oskaval::SUCCESS);
        // Holds for the refused cases too: here the content is at fault, not the reading.
        EXPECT_FALSE(file.isReadFailure());
        EXPECT_EQ(file.description.empty(), c.code == Oskaval::SUCCESS) << file.description;
        if (c.code == Oskaval::SUCCESS) {
            EXPECT_EQ(fromFile.getApplicationID().getValue(), kId);
            EXPECT_EQ(fromFile.getVersionNumber(), 12u);
        }
        if (c.fault == oskaval::FaultCode::NotWellFormed) {
            // In the document text (carriage returns dropped): inside the
            // identifier, where "<&" cannot stand.
            EXPECT_TRUE(file.offset.has_value());
            const std::size_t offset = file.offset.value_or(0);
            // "<ApplicationId>" has 15 characters, so the range runs from the identifier's first
            // character up to, but not including, its closing tag. Positions come from the text
            // before withCrLf, which is why the CR LF case can share them.
            EXPECT_GE(offset, malformed.find("<ApplicationId>") + 15);
            EXPECT_LT(offset, malformed.find("</ApplicationId>"));
        } else {
            EXPECT_FALSE(file.offset.has_value());
        }

        // The same bytes, read already, are judged alike.
        ServiceOfferingEntity fromBytes;
        const DocumentLoad bytes = oskaval::loadDocumentBytes(QByteArray::fromStdString(c.contents), fromBytes);
        EXPECT_EQ(bytes.fault, file.fault);
        EXPECT_EQ(bytes.description, file.description);
        EXPECT_EQ(bytes.offset, file.offset);
        EXPECT_EQ(fromBytes.getApplicationID().getValue(), fromFile.getApplicationID().getValue());
        EXPECT_EQ(fromBytes.getVersionNumber(), fromFile.getVersionNumber());
    }
}

TEST(DocumentLoadTest, AFileThatCannotBeReadIsRefusedByTheRead)
{
    TempFolder folder;
    folder.makeFolder("folder.xml");
    const struct {
        std::string path;
        std::optional<oskaval::FaultCode> fault;
    } cases[] = {
        {folder.pathOf("missing.xml"), oskaval::FaultCode::CannotOpen},
        {folder.pathOf("folder.xml"), oskaval::FaultCode::NotRegularFile},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        ServiceOfferingEntity record;
        // A value that no document here carries: finding 77 afterwards shows that a failed read
        // leaves the caller's record untouched.
        record.setVersionNumber(77);
        const DocumentLoad load = oskaval::loadDocument(nameOf(c.path), record);
        EXPECT_EQ(load.code(), Oskaval::LOAD_FAILED);
        EXPECT_EQ(load.fault, c.fault);
        // LOAD_FAILED is also the code for text that is not well formed; this flag tells the two
        // apart.
        EXPECT_TRUE(load.isReadFailure());
        EXPECT_FALSE(load.description.empty());
        EXPECT_EQ(record.getVersionNumber(), 77u);
    }
}
