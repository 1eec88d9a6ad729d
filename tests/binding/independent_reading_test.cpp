// Documents that pass the shape check bind into the values that another XML
// parser (Qt's QXmlStreamReader, independent of the suite's expat) reads.
#include "OskavalTestPeer.h"

#include "binding/OfferingBinding.h"

#include <gtest/gtest.h>

#include <QXmlStreamReader>

namespace {

struct Reading {
    std::string id;
    std::string version;
};

// The texts of ApplicationId and VersionNumber as QXmlStreamReader sees them.
Reading readIndependently(const std::string& document)
{
    Reading reading;
    QXmlStreamReader xml(QByteArray::fromStdString(document));
    while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("serviceOffering"))
            continue;
        const std::string text = xml.readElementText().toStdString();
        if (xml.name() == QLatin1String("ApplicationId"))
            reading.id = text;
        else if (xml.name() == QLatin1String("VersionNumber"))
            reading.version = text;
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return reading;
}

}  // namespace

TEST(IndependentReadingTest, BoundValuesAreWhatAnotherParserReads)
{
    const std::string documents[] = {
        "<serviceOffering><ApplicationId>6f9619ff-8b86-d011-b42d-00c04fc964ff</ApplicationId>"
        "<VersionNumber>42</VersionNumber></serviceOffering>",
        "<?xml version=\"1.0\"?>\r\n<!-- - -->\r\n<serviceOffering>\r\n\t<ApplicationId>"
        "6F9619FF-8B86-D011-B42D-00C04FC964FF</ApplicationId>\r\n\t<VersionNumber>00007</VersionNumber>\r\n"
        "</serviceOffering>\r\n",
        // Entities, character references and a comment inside the identifier.
        "<serviceOffering><ApplicationId>&lt;&gt;-aaaa-bbbb-cccc-&#66;<!----></ApplicationId>"
        "<VersionNumber>1</VersionNumber></serviceOffering>",
        // UTF-8 and an empty CDATA section inside the identifier.
        "<serviceOffering><ApplicationId>\xC3\xA9\xC3\xA9"
        "abcd-bbbb-cccc-dddd-<![CDATA[]]></ApplicationId>"
        "<VersionNumber>99999</VersionNumber></serviceOffering>",
    };
    for (const std::string& document : documents) {
        SCOPED_TRACE(document);
        EXPECT_TRUE(OskavalTestPeer::isValid(document));
        ServiceOfferingEntity entity;
        const bool bound = oskaval::deserializeEntity(document, entity, boost::any(0), "");
        EXPECT_TRUE(bound);
        if (!bound)
            continue;
        const Reading expected = readIndependently(document);
        EXPECT_EQ(entity.getApplicationID().getValue(), expected.id);
        EXPECT_EQ(std::to_string(entity.getVersionNumber()), std::to_string(std::stoul(expected.version)));
    }
}
