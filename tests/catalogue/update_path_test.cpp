#include "LogCapture.h"
#include "OskavalTestPeer.h"

#include <ConfigurationManager.h>
#include <SuiteProbe.h>

#include <gtest/gtest.h>

namespace {
ConfigurationManager* configuration()
{
    return ConfigurationManager::getDefaultInstance(ConfigurationManager::DEFAULT_SCOPE);
}
}  // namespace

TEST(UpdatePathTest, AppendsTheUpdateFolderToTheConfiguredValue)
{
    struct Case {
        const char* varPath;
        const char* updatePath;
    };
    const Case cases[] = {
        {"D:\\v", "D:\\v/updateinfo/"},
        {"D:\\v\\", "D:\\v\\/updateinfo/"},
        {"/srv/var/", "/srv/var//updateinfo/"},
        {"", "/updateinfo/"},
    };
    Oskaval manager;
    LogCapture log;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.varPath);
        configuration()->setValue("Directories/VarPath", c.varPath);
        std::string path;
        EXPECT_EQ(OskavalTestPeer::getUpdatePath(manager, path), Oskaval::SUCCESS);
        EXPECT_EQ(path, c.updatePath);
    }
    configuration()->removeValue("Directories/VarPath");
    EXPECT_TRUE(log.lines().empty());
}

TEST(UpdatePathTest, MissingKeyLogsLine103Once)
{
    configuration()->removeValue("Directories/VarPath");
    Oskaval manager;
    LogCapture log;
    std::string path;
    EXPECT_EQ(OskavalTestPeer::getUpdatePath(manager, path), Oskaval::UPDATE_PATH_ERROR);
    EXPECT_EQ(log.lines(),
              std::vector<std::string>{"Oskaval.cpp[103] -> LIVEUPDATE: Error retrieving UpdatePath"});
}

TEST(UpdatePathTest, AsksForTheConfigurationAnewWithScopeZero)
{
    configuration()->setValue("Directories/VarPath", "/v");
    Oskaval manager;
    suite_probe::resetCounts();
    for (int call = 1; call <= 3; ++call) {
        std::string path;
        OskavalTestPeer::getUpdatePath(manager, path);
        EXPECT_EQ(suite_probe::counts().configurationInstanceCalls, call);
        EXPECT_EQ(suite_probe::counts().configurationLookups, call);
        EXPECT_EQ(suite_probe::counts().lastConfigurationScope, 0);
    }
    configuration()->removeValue("Directories/VarPath");
}
