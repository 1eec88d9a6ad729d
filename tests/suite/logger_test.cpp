#include <Logger.h>
#include <SuiteProbe.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <regex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#ifndef _WIN32
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>
#endif

TEST(LoggerTest, EscapesControlCharactersSoNoLineCanBeForged)
{
    struct Case {
        std::string line;
        std::string escaped;
    };
    const Case cases[] = {
        {"plain text", "plain text"},
        {"a\nERROR forged", "a\\nERROR forged"},
        {"cr\rtab\t", "cr\\rtab\\t"},
        {std::string("nul\0x", 5), "nul\\x00x"},
        {"\x01\x1f\x7f", "\\x01\\x1F\\x7F"},
        {"caf\xc3\xa9 \x80", "caf\xc3\xa9 \x80"},  // bytes from 0x80 up stay as they are
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.escaped);
        EXPECT_EQ(Logger::escapeControlCharacters(c.line), c.escaped);
    }
}

TEST(LoggerTest, DefaultLineIsOneTimestampedErrorLine)
{
    const std::string out = suite_probe::formatDefaultLine("Oskaval.cpp[103] -> x\ny");
    EXPECT_TRUE(std::regex_match(
        out, std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z ERROR Oskaval\.cpp\[103\] -> x\\ny\n)")))
        << out;
}

TEST(LoggerTest, DefaultOutputGoesToStandardError)
{
    testing::internal::CaptureStderr();
    Logger::getDefaultInstance()->logError("to stderr");
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(" ERROR to stderr\n"), std::string::npos) << err;
}

TEST(LoggerTest, SinkReceivesUnescapedLinesAndCanBeRemoved)
{
    Logger* logger = Logger::getDefaultInstance();
    EXPECT_EQ(logger, Logger::getDefaultInstance());
    std::vector<std::string> seen;
    logger->setSink([&](const std::string& line) { seen.push_back(line); });
    logger->logError("one\ntwo");
    logger->setSink(nullptr);
    testing::internal::CaptureStderr();
    logger->logError("after");
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(seen, std::vector<std::string>{"one\ntwo"});
}

// A sink set for an owner is removed by that owner only, and only while no
// other sink has been set since.
TEST(LoggerTest, SinkIsRemovedOnlyByItsOwnerWhileItIsStillSet)
{
    Logger* logger = Logger::getDefaultInstance();
    const char owner = 0, other = 0;
    std::vector<std::string> owned, host;
    const auto ownedSink = [&owned](const std::string& line) { owned.push_back(line); };
    const auto hostSink = [&host](const std::string& line) { host.push_back(line); };

    logger->setSink(ownedSink, &owner);
    EXPECT_FALSE(logger->removeSink(&other));
    EXPECT_FALSE(logger->removeSink(nullptr));
    logger->logError("still the owner's");

    logger->setSink(hostSink);
    EXPECT_FALSE(logger->removeSink(&owner));
    logger->logError("the host's");

    logger->setSink(ownedSink, &owner);
    EXPECT_TRUE(logger->removeSink(&owner));
    EXPECT_FALSE(logger->removeSink(&owner));
    testing::internal::CaptureStderr();
    logger->logError("to standard error");
    EXPECT_NE(testing::internal::GetCapturedStderr().find("to standard error"), std::string::npos);

    EXPECT_EQ(owned, std::vector<std::string>{"still the owner's"});
    EXPECT_EQ(host, std::vector<std::string>{"the host's"});
}

TEST(LoggerTest, ConcurrentLinesNeverInterleave)
{
    Logger* logger = Logger::getDefaultInstance();
    std::vector<std::string> seen;  // guarded by the logger's own lock
    logger->setSink([&](const std::string& line) { seen.push_back(line); });
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([logger, t] {
            for (int i = 0; i < 200; ++i)
                logger->logError(std::string(50, static_cast<char>('a' + t)));
        });
    for (std::thread& thread : threads)
        thread.join();
    logger->setSink(nullptr);
    ASSERT_EQ(seen.size(), 8u * 200u);
    for (const std::string& line : seen)
        EXPECT_EQ(line, std::string(50, line[0]));
}

namespace {

// A sink that logs once more for "first" and replaces itself on "second".
// Returns true when every line reached the sink it should.
bool sinkLogsAndReplacesItself()
{
    Logger* logger = Logger::getDefaultInstance();
    std::vector<std::string> seen;
    std::vector<std::string> later;
    logger->setSink([&](const std::string& line) {
        seen.push_back(line);
        if (line == "first")
            logger->logError("from the sink: " + line);
        if (line == "second") {
            logger->setSink([&later](const std::string& next) { later.push_back(next); });
            seen.push_back("still running");
        }
    });
    logger->logError("first");
    logger->logError("second");
    logger->logError("third");
    logger->setSink(nullptr);
    return seen == std::vector<std::string>{"first", "from the sink: first", "second", "still running"} &&
           later == std::vector<std::string>{"third"};
}

// Ends this process after `seconds` where the system has alarms; on Windows
// the test runner's time limit ends a child that hangs.
void armAlarm(unsigned seconds)
{
#ifndef _WIN32
    alarm(seconds);
#else
    (void)seconds;
#endif
}

}  // namespace

// A sink may log and may set the sink, also to replace itself. Run in a
// child process with an alarm, so that a sink that waits on the logger
// fails the test instead of hanging it.
TEST(LoggerDeathTest, SinkMayLogAndSetTheSink)
{
    EXPECT_EXIT((armAlarm(20), std::exit(sinkLogsAndReplacesItself() ? 0 : 1)), testing::ExitedWithCode(0), "");
}

// An exception thrown by a sink reaches whoever logged, and leaves the
// logger usable.
TEST(LoggerTest, ExceptionFromASinkReachesTheCaller)
{
    Logger* logger = Logger::getDefaultInstance();
    logger->setSink([](const std::string& line) { throw std::runtime_error(line); });
    EXPECT_THROW(logger->logError("thrown"), std::runtime_error);
    std::vector<std::string> seen;
    logger->setSink([&seen](const std::string& line) { seen.push_back(line); });
    logger->logError("after");
    logger->setSink(nullptr);
    EXPECT_EQ(seen, std::vector<std::string>{"after"});
}

#ifndef _WIN32
// A child of fork() logs whatever another thread was doing at the fork: here
// that thread is inside the sink, holding the logger, and stays there until
// the child has ended. The child sets the sink and logs, and must end within
// ten seconds (it is killed otherwise).
TEST(LoggerForkTest, AChildLogsWhileAnotherThreadWasInsideTheSink)
{
    // A sanitizer's own locks, held by another thread at the fork, stop the
    // child in the sanitizer's allocator.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "fork() with threads under a sanitizer";
#endif
    Logger* logger = Logger::getDefaultInstance();
    std::atomic<bool> inside{false};
    std::atomic<bool> release{false};
    logger->setSink([&](const std::string& line) {
        if (line != "hold")
            return;
        inside = true;
        while (!release)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    std::thread holder([logger] { logger->logError("hold"); });
    while (!inside)
        std::this_thread::yield();

    const pid_t child = fork();
    if (child == 0) {
        std::vector<std::string> seen;
        logger->setSink([&seen](const std::string& line) { seen.push_back(line); });
        logger->logError("in the child");
        _exit(seen == std::vector<std::string>{"in the child"} ? 0 : 1);
    }
    ASSERT_GT(child, 0);
    int status = 0;
    pid_t ended = 0;
    for (int wait = 0; wait < 10000 && ended == 0; ++wait) {
        ended = waitpid(child, &status, WNOHANG);
        if (ended == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (ended == 0) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
    }
    release = true;
    holder.join();
    logger->setSink(nullptr);
    EXPECT_EQ(ended, child) << "the child hung";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}
#endif
