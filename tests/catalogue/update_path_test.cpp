#include "LogCapture.h"
#include "OskavalTestPeer.h"
#include "TempFolder.h"

#include "catalogue/CatalogueFiles.h"

#include <ConfigurationManager.h>
#include <SuiteProbe.h>

#include <gtest/gtest.h>

#include <functional>

namespace {
ConfigurationManager* configuration()
{
    return ConfigurationManager::getDefaultInstance(ConfigurationManager::DEFAULT_SCOPE);
}

const std::string kLine103 = "Oskaval.cpp[103] -> LIVEUPDATE: Error retrieving UpdatePath";
}  // namespace

// The update folder is the configured value as it is, then "/" and
// "updateinfo/": no separator is trimmed or tested. An empty value names no
// folder, and neither does one that holds a NUL (a NUL ends every path the
// system takes); the rule leaves such a value as it is. The catalogue's file
// rule and the manager's getUpdatePath, which the queries use, give the same
// answer for each value.
TEST(UpdatePathTest, AppendsTheUpdateFolderToTheConfiguredValue)
{
    struct Case {
        std::string value;
        bool configured;
        std::string updatePath;  // or the value as the rule leaves it
    };
    const Case cases[] = {
        {"D:\\v", true, "D:\\v/updateinfo/"},
        {"D:\\v\\", true, "D:\\v\\/updateinfo/"},
        {"/srv/var", true, "/srv/var/updateinfo/"},
        {"/srv/var/", true, "/srv/var//updateinfo/"},
        {" ", true, " /updateinfo/"},
        {"", false, ""},
        {std::string("examples\0junk", 13), false, std::string("examples\0junk", 13)},
        {std::string("/\0", 2), false, std::string("/\0", 2)},
        {std::string("\0", 1), false, std::string("\0", 1)},
    };
    Oskaval manager;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.value));
        std::string value = c.value;
        EXPECT_EQ(oskaval::appendUpdateFolder(value), c.configured);
        EXPECT_EQ(value, c.updatePath);

        configuration()->setValue("Directories/VarPath", c.value);
        LogCapture log;
        std::string path;
        EXPECT_EQ(OskavalTestPeer::getUpdatePath(manager, path),
                  c.configured ? Oskaval::SUCCESS : Oskaval::UPDATE_PATH_ERROR);
        if (c.configured) {
            EXPECT_EQ(path, c.updatePath);
        }
        EXPECT_EQ(log.lines(), c.configured ? std::vector<std::string>{} : std::vector<std::string>{kLine103});
    }
    suite_probe::removeConfigurationValue("Directories/VarPath");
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
         [&] {
             ASSERT_TRUE(configuration()->loadFile(folder.write("invalid.ini", "[Directories]\nVarPath=@Invalid()\n")));
         }},
        {"NUL inside the value",
         [] { configuration()->setValue("Directories/VarPath", std::string("/srv/var\0junk", 13)); }},
        {"NUL after the root", [] { configuration()->setValue("Directories/VarPath", std::string("/\0", 2)); }},
        {"NUL escaped in the INI file",
         [&] {
             ASSERT_TRUE(
                 configuration()->loadFile(folder.write("nul-value.ini", "[Directories]\nVarPath=\"/srv\\0junk\"\n")));
         }},
    };
    Oskaval manager;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        suite_probe::removeConfigurationValue("Directories/VarPath");
        c.configure();
        LogCapture log;
        std::string path;
        EXPECT_EQ(OskavalTestPeer::getUpdatePath(manager, path), Oskaval::UPDATE_PATH_ERROR);
        EXPECT_EQ(log.lines(), std::vector<std::string>{kLine103});
    }
    suite_probe::removeConfigurationValue("Directories/VarPath");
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
    suite_probe::removeConfigurationValue("Directories/VarPath");
}
