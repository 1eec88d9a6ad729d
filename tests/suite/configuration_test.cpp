#include <ConfigurationManager.h>

#include "FifoWatchdog.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#ifndef _WIN32
#include <csignal>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

const std::int64_t kMebibyte = std::int64_t(1) << 20;

// An INI text that sets "Directories/VarPath" to `value`, padded with comment
// lines to exactly `size` bytes.
std::string paddedConfiguration(const std::string& value, std::size_t size)
{
    std::string text = "[Directories]\nVarPath=" + value + "\n";
    while (text.size() + 64 <= size)
        text += ";" + std::string(62, '-') + "\n";
    text += ";" + std::string(size - text.size() - 2, '-') + "\n";
    return text;
}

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

#ifndef _WIN32
// A pipe whose write end a thread writes `pieces` into, a pause before each,
// then closes (or, when the reader goes first, stops at the broken pipe).
// path() names the read end as a shell's `<(...)` does.
class PipeWriter {
public:
    explicit PipeWriter(std::vector<std::string> pieces)
    {
        if (pipe(m_ends) != 0)
            throw std::runtime_error("no pipe");
        m_thread = std::thread([this, pieces = std::move(pieces)] {
            // A broken pipe shows as EPIPE in this thread, not as SIGPIPE.
            sigset_t blocked;
            sigemptyset(&blocked);
            sigaddset(&blocked, SIGPIPE);
            pthread_sigmask(SIG_BLOCK, &blocked, nullptr);
            for (const std::string& piece : pieces) {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                for (std::size_t done = 0; done < piece.size();) {
                    const ssize_t n = write(m_ends[1], piece.data() + done, piece.size() - done);
                    if (n <= 0) {
                        close(m_ends[1]);
                        return;
                    }
                    done += static_cast<std::size_t>(n);
                }
            }
            close(m_ends[1]);
        });
    }
    ~PipeWriter()
    {
        close(m_ends[0]);
        m_thread.join();
    }
    PipeWriter(const PipeWriter&) = delete;
    PipeWriter& operator=(const PipeWriter&) = delete;

    std::string path() const { return "/dev/fd/" + std::to_string(m_ends[0]); }

private:
    int m_ends[2] = {-1, -1};
    std::thread m_thread;
};
#endif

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

// A file of exactly 1 MiB is still a configuration file.
TEST_F(ConfigurationTest, LoadsAFileOfOneMebibyte)
{
    const std::string file = m_folder.write("large.ini", paddedConfiguration("/srv/large", kMebibyte));
    std::string reason;
    EXPECT_TRUE(configuration()->loadFile(file, &reason)) << reason;
    std::string value;
    EXPECT_EQ(configuration()->getValue("Directories/VarPath", value), 0);
    EXPECT_EQ(value, "/srv/large");
}

// What is no configuration file fails with the reason, at once and without
// reading more than the bound, and changes nothing; nothing that could not be
// read counts as an empty configuration.
TEST_F(ConfigurationTest, RefusesWhatIsNoConfigurationFileWithAReason)
{
    struct Case {
        const char* name;
        std::function<std::string()> make;  // returns the path to load
        std::string reason;
    };
    const std::string tooLarge = "it holds more than 1048576 bytes (1 MiB)";
#ifndef _WIN32
    std::unique_ptr<FifoWatchdog> watchdog;
    std::unique_ptr<PipeWriter> endless;
#endif
    const Case cases[] = {
        {"folder", [&] { return m_folder.makeFolder("folder.ini"); }, "it is a folder"},
        {"file of 1 MiB and one byte",
         [&] { return m_folder.write("large.ini", paddedConfiguration("/srv/large", kMebibyte + 1)); }, tooLarge},
#ifndef _WIN32
        {"FIFO that no program writes to",
         [&] {
             const std::string fifo = m_folder.pathOf("fifo.ini");
             EXPECT_EQ(mkfifo(fifo.c_str(), 0600), 0);
             watchdog = std::make_unique<FifoWatchdog>(std::vector<std::string>{fifo});
             return fifo;
         },
         "nothing was written to it"},
        {"endless device", [] { return std::string("/dev/zero"); }, "it is a device"},
        {"empty device", [] { return std::string("/dev/null"); }, "it is a device"},
        {"pipe that yields more than 1 MiB",
         [&] {
             endless = std::make_unique<PipeWriter>(std::vector<std::string>{
                 paddedConfiguration("/srv/piped", kMebibyte), std::string(kMebibyte, '\n')});
             return endless->path();
         },
         tooLarge},
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        configuration()->clear();
        const std::string path = c.make();
        std::string reason;
        EXPECT_FALSE(configuration()->loadFile(path, &reason));
        EXPECT_EQ(reason.rfind("cannot read " + path + ": ", 0), 0u) << reason;
        EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
        std::string value;
        EXPECT_NE(configuration()->getValue("Directories/VarPath", value), 0) << value;
#ifndef _WIN32
        if (watchdog)
            EXPECT_FALSE(watchdog->fired());
        watchdog.reset();
        endless.reset();
#endif
    }
}

#ifndef _WIN32
// A pipe (a shell's `<(printf ...)`, or /dev/stdin at the end of a pipeline)
// gives its text once: it is read to its end, while the writer writes it, and
// that text is what is parsed.
TEST_F(ConfigurationTest, ReadsAPipeOnceWhileItsWriterWritesIt)
{
    PipeWriter writer({"[Directories]\n", "VarPath=/srv/piped\n", "[General]\nTop=1\n"});
    std::string reason;
    EXPECT_TRUE(configuration()->loadFile(writer.path(), &reason)) << reason;
    std::string value;
    EXPECT_EQ(configuration()->getValue("Directories/VarPath", value), 0);
    EXPECT_EQ(value, "/srv/piped");
    EXPECT_EQ(configuration()->getValue("Top", value), 0);
    EXPECT_EQ(value, "1");
}
#endif
