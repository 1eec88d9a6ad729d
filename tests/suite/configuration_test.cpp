#include <ConfigurationManager.h>

#include "TempFolder.h"

#include <gtest/gtest.h>

namespace {

ConfigurationManager* configuration()
{
    return ConfigurationManager::getDefaultInstance(ConfigurationManager::DEFAULT_SCOPE);
}

class ConfigurationTest : public testing::Test {
protected:
    void SetUp() override { configuration()->clear(); }
    void TearDown() override { configuration()->clear(); }
    TempFolder m_folder;
};

}  // namespace

TEST_F(ConfigurationTest, MissingKeyLeavesTheValueAlone)
{
    std::string value = "unchanged";
    EXPECT_NE(configuration()->getValue("Directories/VarPath", value), 0);
    EXPECT_EQ(value, "unchanged");
    configuration()->setValue("Directories/VarPath", "D:\\v");
    EXPECT_EQ(configuration()->getValue("Directories/VarPath", value), 0);
    EXPECT_EQ(value, "D:\\v");
}

TEST_F(ConfigurationTest, LoadsIniGroupsAsSlashedKeys)
{
    const std::string file = m_folder.write(
        "suite.ini", "[Directories]\nVarPath=/srv/suite/var\nOther=\"a, b\"\n[General]\nTop=1\n");
    std::string reason;
    ASSERT_TRUE(configuration()->loadFile(file, &reason)) << reason;
    std::string value;
    EXPECT_EQ(configuration()->getValue("Directories/VarPath", value), 0);
    EXPECT_EQ(value, "/srv/suite/var");
    EXPECT_EQ(configuration()->getValue("Directories/Other", value), 0);
    EXPECT_EQ(value, "a, b");
    EXPECT_EQ(configuration()->getValue("Top", value), 0);
    EXPECT_EQ(value, "1");
}

TEST_F(ConfigurationTest, ReportsUnreadableAndMalformedFiles)
{
    std::string reason;
    EXPECT_FALSE(configuration()->loadFile(m_folder.pathOf("absent.ini"), &reason));
    EXPECT_NE(reason.find("absent.ini"), std::string::npos) << reason;

    const std::string malformed = m_folder.write("bad.ini", "[Directories\nVarPath=x\n");
    reason.clear();
    EXPECT_FALSE(configuration()->loadFile(malformed, &reason));
    EXPECT_NE(reason.find("INI"), std::string::npos) << reason;
    std::string value;
    EXPECT_NE(configuration()->getValue("Directories/VarPath", value), 0);
}
