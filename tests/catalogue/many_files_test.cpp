// An update folder of 100,000 empty "*.xml" files, all in one folder: every
// one is listed, opened and read, fails the shape check (INVALID_CONTENT)
// and leaves no line; a lookup whose one matching file is among them logs
// line 131 once.
#include "LogCapture.h"
#include "OskavalTestPeer.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

TEST(ManyFilesTest, HundredThousandEmptyFilesLoadNothingAndLogNothing)
{
#if defined(_WIN32)
    // Under Wine each open looks its name up case-insensitively by reading
    // the folder, so a folder's worth of opens costs its size squared: the
    // same behaviour with fewer files.
    constexpr int kFiles = 3000;
#else
    constexpr int kFiles = 100000;
#endif
    UpdateFolder folder;
    for (int i = 0; i < kFiles; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "/%08x-0000-4000-8000-%012d.xml", i, i);
        const int fd = open((folder.updatePath() + name).c_str(), O_CREAT | O_WRONLY | O_EXCL, 0644);
        ASSERT_GE(fd, 0) << name;
        close(fd);
    }

    Oskaval manager;
    LogCapture log;
    EXPECT_EQ(OskavalTestPeer::readDirectoryFileNames(manager, folder.updatePath() + "/", "*.xml").size(),
              static_cast<std::size_t>(kFiles));
    EXPECT_TRUE(manager.getServiceOfferings().empty());
    EXPECT_TRUE(log.lines().empty());

    ServiceOfferingEntity entity;
    EXPECT_EQ(manager.getServiceOfferingEntity(UUId("00000007-0000-4000-8000-000000000007"), entity),
              Oskaval::NOT_FOUND);
    EXPECT_EQ(log.lines(),
              std::vector<std::string>{
                  "Oskaval.cpp[131] -> LIVEUPDATE: The file update file does not exist or it is corrupted"});
}
