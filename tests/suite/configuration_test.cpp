#include <ConfigurationManager.h>
#include <SuiteProbe.h>

#include "FifoWatchdog.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QtGlobal>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#ifndef _WIN32
#include <csignal>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// 1 << 20 is 1048576, the number the size refusal quotes. The bound is inclusive: a file of this
// size loads, and one byte more is refused.
const std::int64_t kMebibyte = std::int64_t(1) << 20;

// An INI text that sets "Directories/VarPath" to `value`, padded with comment
// lines to exactly `size` bytes.
std::string paddedConfiguration(const std::string& value, std::size_t size)
{
    // The setting comes first, so a reader that stopped early would still have seen it; the
    // padding after it affects nothing but the size.
    std::string text = "[Directories]\nVarPath=" + value + "\n";
    // Each full padding line is 64 bytes: a semicolon, 62 dashes and a line feed. With
    // "/srv/large" the text starts at 33 bytes, so 1048576 leaves 16383 full lines and a rest of
    // 31.
    while (text.size() + 64 <= size)
        text += ";" + std::string(62, '-') + "\n";
    // The last line fills the rest, here with 29 dashes between the semicolon and the line feed.
    // The rest must be at least 2, because the unsigned subtraction would otherwise wrap; callers
    // choose value and size to suit.
    text += ";" + std::string(size - text.size() - 2, '-') + "\n";
    return text;
}

// Tests fetch the store anew at each step and rely on a value set through one call being there in
// the next.
ConfigurationManager* configuration()
{
    return ConfigurationManager::getDefaultInstance(ConfigurationManager::DEFAULT_SCOPE);
}

// The test framework builds a new fixture for each test, so m_folder is a fresh folder too, and
// files of the same name in two tests do not meet.
class ConfigurationTest : public testing::Test {
protected:
    void SetUp() override { suite_probe::clearConfiguration(); }
    void TearDown() override { suite_probe::clearConfiguration(); }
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
        // The check comes before the thread starts, so a throw here leaves no running thread
        // behind.
        if (pipe(m_ends) != 0)
            throw std::runtime_error("no pipe");
        // The texts move into the closure because the parameter is gone once the constructor
        // returns. The thread also uses m_ends through this, which is why the destructor has to
        // join it.
        m_thread = std::thread([this, pieces = std::move(pieces)] {
            // A broken pipe shows as EPIPE in this thread, not as SIGPIPE.
            sigset_t blocked;
            sigemptyset(&blocked);
            sigaddset(&blocked, SIGPIPE);
            // The signal mask belongs to the calling thread, so the rest of the process keeps its
            // own. Unblocked, SIGPIPE would by default end the whole test program.
            pthread_sigmask(SIG_BLOCK, &blocked, nullptr);
            for (const std::string& piece : pieces) {
                // The pause lets the reader meet a pipe that is empty but still open, which it
                // must wait on and not take for the end.
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                // write() may take fewer bytes than asked, so each round goes on from where the
                // last one stopped. A piece larger than the pipe's buffer blocks here until the
                // reader has drained enough.
                for (std::size_t done = 0; done < piece.size();) {
                    const ssize_t n = write(m_ends[1], piece.data() + done, piece.size() - done);
                    if (n <= 0) {
                        close(m_ends[1]);
                        return;
                    }
                    done += static_cast<std::size_t>(n);
                }
            }
            // Closing the write end is what gives the reader its end of file; without it a reader
            // that reads to the end would wait forever.
            close(m_ends[1]);
        });
    }
    ~PipeWriter()
    {
        // The read end must go first: that makes a write blocked on a full pipe fail, so the
        // thread returns. Joining first would wait forever on a writer that nobody reads from.
        close(m_ends[0]);
        m_thread.join();
    }
    // A copy would close the same descriptors twice, and the running thread holds the address of
    // this object.
    PipeWriter(const PipeWriter&) = delete;
    PipeWriter& operator=(const PipeWriter&) = delete;

    // The name is good only while m_ends[0] is open, so the writer must outlive the load that uses
    // its path.
    std::string path() const { return "/dev/fd/" + std::to_string(m_ends[0]); }

private:
    int m_ends[2] = {-1, -1};
    std::thread m_thread;
};
#endif

}  // namespace

// A lookup that fails returns a nonzero code and does not touch the output string, so a caller can
// put a default there beforehand.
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
    // Top is written under [General] but read back without a prefix, while the keys of
    // [Directories] get "Directories/" in front. The quotes around "a, b" are syntax and do not
    // reach the value.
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

// The INI dialect the suite's files are written in, parsed from the text in
// memory: sections, comments, quotes, escapes, joined lines, encoded names.
TEST_F(ConfigurationTest, ParsesTheSuitesIniDialect)
{
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::pair<std::string, std::string>> values;
    };
    const Case cases[] = {
        {"keys before any section and in [General] are top-level",
         "Top=1\n[General]\nAlso=2\n[D]\nV=3\n",
         {{"Also", "2"}, {"D/V", "3"}, {"Top", "1"}}},
        {"blanks around keys and values dropped", "[D]\n  V \t=  a b  \n", {{"D/V", "a b"}}},
        {"comment lines and a comment after an unquoted value",
         "; one\n# two\n[D] ; three\n  ; four\nV=/srv/var ; five\n",
         {{"D/V", "/srv/var"}}},
        {"quotes keep blanks, commas and semicolons",
         "[D]\nV=\" a, b ; c \"\nW=\"x\"y\n",
         {{"D/V", " a, b ; c "}, {"D/W", "xy"}}},
        {"an unquoted comma is part of the value", "[D]\nV=a, b\n", {{"D/V", "a, b"}}},
        {"escapes", "[D]\nV=\\\"q\\\" \\\\ \\t\\x41\\101\\?\n", {{"D/V", "\"q\" \\ \tAA?"}}},
        // Every octal digit that follows is taken, as QSettings takes them
        // (octal 1012 is U+020A); the code's last sixteen bits are kept.
        {"an octal escape takes every digit that follows", "[D]\nV=\\1012\n", {{"D/V", "\xC8\x8A"}}},
        {"a backslash before another character stands for nothing",
         "[D]\nV=C:\\qa\nW=C:\\\\srv\n",
         {{"D/V", "C:a"}, {"D/W", "C:\\srv"}}},
        {"a backslash at a line's end joins the next", "[D]\nV=/srv/\\\nvar\n", {{"D/V", "/srv/var"}}},
        {"CR LF and CR line ends, a byte-order mark", "\xEF\xBB\xBF[D]\r\nV=1\rW=2\r\n", {{"D/V", "1"}, {"D/W", "2"}}},
        {"encoded names, a backslash in a key",
         "[a%20b]\nk%2Fj=1\nx\\y=2\nu%U00e9=3\n",
         {{"a b/k/j", "1"}, {"a b/u\xC3\xA9", "3"}, {"a b/x/y", "2"}}},
        {"marked values",
         "[D]\nI=@Invalid()\nB=@ByteArray(/srv)\nA=@@home\nO=@Size(1 2)\n",
         {{"D/A", "@home"}, {"D/B", "/srv"}, {"D/I", ""}, {"D/O", "@Size(1 2)"}}},
        {"a later value replaces an earlier one", "[D]\nV=1\nV=2\n", {{"D/V", "2"}}},
        {"bytes outside ASCII taken as they are", "[D]\nV=/srv/\xC3\xA9\xFF\n", {{"D/V", "/srv/\xC3\xA9\xFF"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        suite_probe::clearConfiguration();
        std::string reason;
        EXPECT_TRUE(configuration()->loadFile(m_folder.write("dialect.ini", c.text), &reason)) << reason;
        for (const auto& [key, expected] : c.values) {
            std::string value = "unset";
            EXPECT_EQ(configuration()->getValue(key, value), 0) << key;
            EXPECT_EQ(value, expected) << key;
        }
    }
}

// A text that is no INI file fails with the line and what is wrong with it,
// and changes nothing.
TEST_F(ConfigurationTest, NamesTheLineOfAMalformedFile)
{
    struct Case {
        std::string text;
        std::string reason;
    };
    const Case cases[] = {
        {"[Directories\nVarPath=x\n", "line 1: the section header has no \"]\""},
        {"[Directories]\nVarPath=x\nnothing\n", "line 3: it is neither \"[section]\", \"key=value\" nor a comment"},
        {"[Directories]\r\n\r\n=x\r\n", "line 3: the key is empty"},
        {"[Directories]\nVarPath=\"x\n", "line 2: a quote is left open"},
        {"[Directories]\nVarPath=\\xg\n", "line 2: \\x without hexadecimal digits"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string file = m_folder.write("bad.ini", c.text);
        std::string reason;
        EXPECT_FALSE(configuration()->loadFile(file, &reason));
        EXPECT_EQ(reason, file + " is not a well-formed INI file: " + c.reason);
        std::string value;
        // The second text has a valid VarPath line before its fault, so this shows that settings
        // parsed ahead of an error are not stored. That is also why this loop needs no clearing
        // between cases.
        EXPECT_NE(configuration()->getValue("Directories/VarPath", value), 0);
    }
}

#ifndef _WIN32
// A read that the system fails is told apart from a file that is no
// configuration, and its reason names the system's error.
TEST_F(ConfigurationTest, TellsTheSystemsFailureFromTheFiles)
{
    struct Case {
        const char* name;
        // The path is made by a function so that its side effects wait for the case's turn;
        // lowering the descriptor limit while the table is built would break the other cases.
        std::function<std::string()> path;
        ConfigurationManager::LoadFailure failure;
        std::string reason;
    };
    const std::string file = m_folder.write("suite.ini", "[Directories]\nVarPath=/srv/var\n");
    rlimit limit{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &limit), 0);
    const Case cases[] = {
        {"missing", [&] { return m_folder.pathOf("absent.ini"); }, ConfigurationManager::NOT_A_CONFIGURATION,
         "No such file or directory"},
        {"malformed", [&] { return m_folder.write("bad.ini", "[D\n"); }, ConfigurationManager::NOT_A_CONFIGURATION,
         "is not a well-formed INI file"},
        {"no descriptor left",
         [&] {
             // The lowest free descriptor made the limit: the next open fails.
             const int lowest = dup(0);
             // Descriptor numbers must lie below the soft limit. If dup() returned 5, then 0 to 4
             // are taken, and a limit of 5 leaves no number for the next open.
             close(lowest);
             // Starting from the saved limit keeps the hard limit as it was, so the soft one can
             // be raised again afterwards.
             rlimit tight = limit;
             tight.rlim_cur = static_cast<rlim_t>(lowest);
             EXPECT_EQ(setrlimit(RLIMIT_NOFILE, &tight), 0);
             return file;
         },
         ConfigurationManager::SYSTEM_FAILURE, "Too many open files"},
#ifdef __linux__
        // Open and a regular file, but every read at its start fails.
        {"an I/O error", [] { return std::string("/proc/self/mem"); }, ConfigurationManager::SYSTEM_FAILURE,
         "reading it failed: Input/output error"},
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = c.path();
        std::string reason;
        ConfigurationManager::LoadFailure failure = ConfigurationManager::LoadFailure(0);
        const bool loaded = configuration()->loadFile(path, &reason, &failure);
        // The limit goes back before anything is checked, since reporting a failure or preparing
        // the next case may need a descriptor.
        setrlimit(RLIMIT_NOFILE, &limit);
        EXPECT_FALSE(loaded);
        EXPECT_EQ(failure, c.failure);
        EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
    }
}
#endif

// Nothing is written anywhere: a process whose temporary folder cannot be
// written (here: its name is that of a file) loads its configuration.
TEST_F(ConfigurationTest, LoadsWithoutAWritableTemporaryFolder)
{
    const std::string notAFolder = m_folder.write("not-a-folder", "");
    const char* names[] = {"TMPDIR", "TMP", "TEMP"};
    std::vector<std::pair<QByteArray, bool>> saved;
    for (const char* name : names) {
        // qgetenv() gives an empty array both for an unset variable and for one set to nothing, so
        // whether it was set is kept beside the value.
        saved.emplace_back(qgetenv(name), qEnvironmentVariableIsSet(name));
        qputenv(name, QByteArray::fromStdString(notAFolder));
    }
    const std::string file = m_folder.write("suite.ini", "[Directories]\nVarPath=/srv/var\n");
    std::string reason;
    const bool loaded = configuration()->loadFile(file, &reason);
    // The environment is restored before the checks, so a failed load cannot leave later tests
    // with a broken temporary folder.
    for (std::size_t k = 0; k < saved.size(); ++k) {
        if (saved[k].second)
            qputenv(names[k], saved[k].first);
        else
            qunsetenv(names[k]);
    }
    EXPECT_TRUE(loaded) << reason;
    std::string value;
    EXPECT_EQ(configuration()->getValue("Directories/VarPath", value), 0);
    EXPECT_EQ(value, "/srv/var");
}

TEST_F(ConfigurationTest, ReportsUnreadableAndMalformedFiles)
{
    std::string reason;
    EXPECT_FALSE(configuration()->loadFile(m_folder.pathOf("absent.ini"), &reason));
    EXPECT_NE(reason.find("absent.ini"), std::string::npos) << reason;

    const std::string malformed = m_folder.write("bad.ini", "[Directories\nVarPath=x\n");
    // Cleared so that the text of the first failure cannot satisfy the check on the second.
    reason.clear();
    EXPECT_FALSE(configuration()->loadFile(malformed, &reason));
    // The search is case-sensitive, so the ".ini" in the file's own name does not count as a
    // match.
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
             endless = std::make_unique<PipeWriter>(
                 std::vector<std::string>{paddedConfiguration("/srv/piped", kMebibyte), std::string(kMebibyte, '\n')});
             return endless->path();
         },
         tooLarge},
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        suite_probe::clearConfiguration();
        const std::string path = c.make();
        std::string reason;
        EXPECT_FALSE(configuration()->loadFile(path, &reason));
        EXPECT_EQ(reason.rfind("cannot read " + path + ": ", 0), 0u) << reason;
        EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
        std::string value;
        EXPECT_NE(configuration()->getValue("Directories/VarPath", value), 0) << value;
#ifndef _WIN32
        if (watchdog) {
            EXPECT_FALSE(watchdog->fired());
        }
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
