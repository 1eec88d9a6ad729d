// A host that keeps the suite's logger (it links the suite library) while
// it frees the C interface's library: the handler that library installed
// goes with it, and the logger never calls into a library that is gone; a
// sink that another module set since stays.
#include "LoadedLibrary.h"

#include <Logger.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace c_host;

void OSKAVAL_C_CALL countLine(const char*, void* context) { ++*static_cast<int*>(context); }

TEST(CUnloadTest, FreeingTheLibraryTakesItsHandlerOutOfTheLogger)
{
    Logger* logger = Logger::getDefaultInstance();
    int lines = 0;
    {
        LoadedLibrary library;
        ASSERT_TRUE(library.loaded());
        const auto setLogHandler = library.function<SetLogHandler>("oskaval_set_log_handler");
        ASSERT_TRUE(setLogHandler);
        ASSERT_EQ(setLogHandler(countLine, &lines), 0);
        logger->logError("a line for the handler");
        EXPECT_EQ(lines, 1);
    }
    ASSERT_FALSE(libraryIsLoaded());
    // To standard error now; a handler left behind would run code that is
    // no longer mapped.
    logger->logError("a line after the library is gone");
    EXPECT_EQ(lines, 1);

    std::vector<std::string> seen;
    logger->setSink([&seen](const std::string& line) { seen.push_back(line); });
    logger->logError("a host's own sink");
    logger->setSink(nullptr);
    EXPECT_EQ(seen, std::vector<std::string>{"a host's own sink"});
}

// A C++ module that sets the logger's sink after the C interface's handler
// keeps it when the C interface's library is freed.
TEST(CUnloadTest, FreeingTheLibraryLeavesAnotherModulesSink)
{
    Logger* logger = Logger::getDefaultInstance();
    int lines = 0;
    std::vector<std::string> seen;
    {
        LoadedLibrary library;
        ASSERT_TRUE(library.loaded());
        const auto setLogHandler = library.function<SetLogHandler>("oskaval_set_log_handler");
        ASSERT_TRUE(setLogHandler);
        ASSERT_EQ(setLogHandler(countLine, &lines), 0);
        logger->setSink([&seen](const std::string& line) { seen.push_back(line); });
    }
    ASSERT_FALSE(libraryIsLoaded());
    logger->logError("a line after the library is gone");
    logger->setSink(nullptr);
    EXPECT_EQ(lines, 0);
    EXPECT_EQ(seen, std::vector<std::string>{"a line after the library is gone"});
}

}  // namespace
