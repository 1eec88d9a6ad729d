#include "LogCapture.h"
#include "OskavalTestPeer.h"
#include "TempFolder.h"

#include <ConfigurationManager.h>
#include <SuiteProbe.h>

#include <gtest/gtest.h>

#include <functional>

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

// An empty value names no folder ("" + "/updateinfo/" would be one below
// the root), and neither does one that holds a NUL (the system would take
// only the part before it): each counts as not configured, however the
// configuration got it.
TEST(UpdatePathTest, MissingEmptyOrNulValueLogsLine103Once)
{
    struct Case {
        const char* name;
        std::function<void()> configure;
    };
    TempFolder folder;
    const Case cases[] = {
        {"key not set", [] {}},
        {"empty value", [] { configuration()->setValue("Directories/VarPath", ""); }},
        {"empty value in the INI file",
         [&] { ASSERT_TRUE(configuration()->loadFile(folder.write("empty.ini", "[Directories]\nVarPath=\n"))); }},
        {"invalid value in the INI file",
         [&] { ASSERT_TRUE(configuration()->loadFile(folder.write("invalid.ini", "[Directories]\nVarPath=@Invalid()\n"))); }},
        {"NUL inside the value",
         [] { configuration()->setValue("Directories/VarPath", std::string("/srv/var\0junk", 13)); }},
        {"NUL after the root", [] { configuration()->setValue("Directories/VarPath", std::string("/\0", 2)); }},
        {"NUL escaped in the INI file",
         [&] { ASSERT_TRUE(configuration()->loadFile(folder.write("nul-value.ini", "[Directories]\nVarPath=\"/srv\\0junk\"\n"))); }},
    };
    Oskaval manager;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        configuration()->removeValue("Directories/VarPath");
        c.configure();
        LogCapture log;
        std::string path;
        EXPECT_EQ(OskavalTestPeer::getUpdatePath(manager, path), Oskaval::UPDATE_PATH_ERROR);
        EXPECT_EQ(log.lines(),
                  std::vector<std::string>{"Oskaval.cpp[103] -> LIVEUPDATE: Error retrieving UpdatePath"});
    }
    configuration()->removeValue("Directories/VarPath");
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
