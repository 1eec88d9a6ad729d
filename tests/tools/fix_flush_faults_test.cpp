// fix's writes when the disk refuses a flush: the system's flush calls are
// replaced here (this program's own definitions come before the C
// library's), so that a batch meets the failure a full or failing disk
// gives. A new file that cannot be flushed is never put in place; a folder
// that cannot be flushed after its rename leaves the document whole, with
// its new bytes, and says so.
#include "SafeWrite.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>

#include <atomic>
#include <cerrno>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

using oskaval::tool::HeldDocument;
using oskaval::tool::WriteOutcome;

namespace {

// What the replaced calls refuse with EIO: the flush of a file's data (and
// of a whole file system), or the flush of a folder.
std::atomic<bool> g_failFileFlush{false};
std::atomic<bool> g_failFolderFlush{false};

bool isFolder(int fd)
{
    struct stat info {};
    return ::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode);
}

using FlushCall = int (*)(int);

// The C library's `name`, which the definitions below stand in front of.
FlushCall real(const char* name) { return reinterpret_cast<FlushCall>(::dlsym(RTLD_NEXT, name)); }

// Refuses with EIO when `refuse`, and otherwise makes the real call.
int refusedOr(bool refuse, FlushCall call, int fd)
{
    if (refuse) {
        errno = EIO;
        return -1;
    }
    return call(fd);
}

std::string readWhole(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

extern "C" int fdatasync(int fd)
{
    static const FlushCall call = real("fdatasync");
    return refusedOr(g_failFileFlush, call, fd);
}

extern "C" int syncfs(int fd)
{
    static const FlushCall call = real("syncfs");
    return refusedOr(g_failFileFlush, call, fd);
}

extern "C" int fsync(int fd)
{
    static const FlushCall call = real("fsync");
    return refusedOr(isFolder(fd) ? g_failFolderFlush.load() : g_failFileFlush.load(), call, fd);
}

// Batches of one and of several documents (a batch of several may be
// flushed as one file system), each with new bytes and one also with a new
// name: what each write says and what each file holds afterwards.
TEST(FixFlushFaultsTest, AWriteTheDiskRefusesLeavesEveryDocumentWhole)
{
    const struct {
        const char* what;
        bool fileFlushFails;
        bool folderFlushFails;
        const char* reason;    // the start of every outcome's reason
        bool newBytesInPlace;  // the documents hold their new bytes afterwards
    } cases[] = {
        {"the new files cannot be flushed", true, false, "the new file cannot be flushed to the disk: ", false},
        {"the folder cannot be flushed", false, true,
         "it is in place, but its folder cannot be flushed to the disk: ", true},
    };
    for (const auto& c : cases)
        for (const std::size_t documents : {std::size_t(1), std::size_t(4)}) {
            SCOPED_TRACE(std::string(c.what) + ", " + std::to_string(documents) + " documents");
            TempFolder folder;
            oskaval::tool::GivenFolder given(QByteArray::fromStdString(folder.path()));
            std::vector<oskaval::tool::Replacement> batch;
            for (std::size_t i = 0; i < documents; ++i) {
                const std::string path = folder.write("d" + std::to_string(i) + ".xml", "<old/>\n");
                batch.push_back({given.hold(QByteArray::fromStdString(path)), QByteArray("<new/>\n"),
                                 i == 0 ? std::optional<QByteArray>("renamed.xml") : std::nullopt});
                ASSERT_EQ(batch.back().held.status, HeldDocument::HELD);
            }
            g_failFileFlush = c.fileFlushFails;
            g_failFolderFlush = c.folderFlushFails;
            const std::vector<WriteOutcome> outcomes = oskaval::tool::replaceDocuments(batch);
            g_failFileFlush = false;
            g_failFolderFlush = false;

            ASSERT_EQ(outcomes.size(), documents);
            for (std::size_t i = 0; i < documents; ++i) {
                EXPECT_EQ(outcomes[i].status, WriteOutcome::FAILED) << i;
                EXPECT_EQ(outcomes[i].reason.rfind(c.reason, 0), 0u) << outcomes[i].reason;
                EXPECT_NE(outcomes[i].reason.find("Input/output error"), std::string::npos) << outcomes[i].reason;
                // Under its old name, or its new one once it is in place.
                const std::string name = i == 0 && c.newBytesInPlace ? "renamed.xml" : "d" + std::to_string(i) + ".xml";
                EXPECT_EQ(readWhole(folder.pathOf(name)), c.newBytesInPlace ? "<new/>\n" : "<old/>\n") << name;
            }
            // No new file of the batch is left behind.
            EXPECT_EQ(static_cast<std::size_t>(QDir(QString::fromStdString(folder.path()))
                                                   .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                                                   .size()),
                      documents);
        }
}
