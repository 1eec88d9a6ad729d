// The catalogue's file rules on their own: the identifier a path offers, and
// what reading one document file makes of each kind of file (the update
// folder a configured value gives is tested with getUpdatePath, in
// update_path_test.cpp).
#include "TempFolder.h"

#include "catalogue/CatalogueFiles.h"

#include <gtest/gtest.h>

#include <QFile>

#include <filesystem>
#include <string>

#ifndef _WIN32
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;

QString qpath(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }

#ifndef _WIN32
// Makes a listening-free UNIX socket file at `path`; returns false when the
// path is too long for a socket address.
bool makeSocketFile(const std::string& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path)
        return false;
    path.copy(address.sun_path, path.size());
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    const bool bound = fd >= 0 && bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    if (fd >= 0)
        close(fd);
    return bound;
}
#endif

}  // namespace

TEST(CatalogueFilesTest, IdentifierTextOfAPath)
{
    const std::string id = "11111111-aaaa-4aaa-8aaa-aaaaaaaaaaaa";
    struct Case {
        std::string path;
        std::string text;
    };
    const Case cases[] = {
        {"/u/updateinfo/" + id + ".xml", id},
        {"/u/updateinfo//deep/" + id + "_old.xml", id},
        {"/u/updateinfo/ab.xml", "ab.xml"},
        {id + ".xml", id},
        {"/u/updateinfo/", ""},
#ifdef _WIN32
        {"C:\\u\\updateinfo\\" + id + ".xml", id},
        {"/u/odd\\" + id + ".xml", id},
#else
        // A backslash is part of a name here, not a separator.
        {"/u/odd\\" + id + ".xml", ("odd\\" + id).substr(0, 36)},
        {"/u/" + id + "\\x.xml", id},
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(oskaval::identifierTextOf(c.path), c.text);
    }
}

// Only a regular file is read, and only whole. Nothing here may block: a
// FIFO without a writer and endless devices fail at once.
TEST(CatalogueFilesTest, ReadingEachKindOfFile)
{
    TempFolder folder;
    const std::string regular = folder.write("doc.xml", "<doc/>");
    const std::string empty = folder.write("empty.xml", "");
    const std::string large = folder.write("large.xml", "<serviceOffering/>");
    fs::resize_file(large, static_cast<std::uintmax_t>(oskaval::kLargestDocument) + 1);  // sparse: no disk used
#ifndef _WIN32
    const std::string fifo = folder.pathOf("fifo.xml");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string socketFile = folder.pathOf("s.xml");
    const bool haveSocket = makeSocketFile(socketFile);
    folder.link(fifo, "fifo-link.xml");
    folder.link("/dev/zero", "zero.xml");
#endif

    using S = oskaval::DocumentFile;
    struct Case {
        std::string path;
        S::Status status;
        std::string reason;  // the start of the reason
    };
    std::vector<Case> cases = {
        {regular, S::READ, ""},
        {empty, S::READ, ""},
        {folder.path(), S::NOT_REGULAR_FILE, "it is a folder"},
        {large, S::TOO_LARGE, "it is larger than the 2147418112 bytes"},
#ifdef _WIN32
        // The system's own words follow, in the system's language.
        {folder.pathOf("missing.xml"), S::NOT_OPENED, ""},
#else
        {folder.pathOf("missing.xml"), S::NOT_OPENED, "No such file"},
        {fifo, S::NOT_REGULAR_FILE, "it is not a regular file"},
        {folder.pathOf("fifo-link.xml"), S::NOT_REGULAR_FILE, "it is not a regular file"},
        {folder.pathOf("zero.xml"), S::NOT_REGULAR_FILE, "it is not a regular file"},
        {"/dev/null", S::NOT_REGULAR_FILE, "it is not a regular file"},
#endif
    };
#ifndef _WIN32
    if (haveSocket)
        cases.push_back({socketFile, S::NOT_OPENED, "No such device"});
#endif
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const S file = oskaval::readDocumentFile(qpath(c.path), oskaval::DocumentReadMode::Text);
        EXPECT_EQ(file.status, c.status);
        EXPECT_EQ(file.reason.substr(0, c.reason.size()), c.reason);
        EXPECT_EQ(file.isRead(), c.status == S::READ);
        if (!file.isRead())
            EXPECT_TRUE(file.content.isEmpty());
    }
}

// Text mode drops every carriage return, as the catalogue reads; the bytes
// mode keeps them. The document text ends at the first NUL.
TEST(CatalogueFilesTest, TextAndBytesOfADocument)
{
    TempFolder folder;
    const std::string path = folder.write("doc.xml", std::string("a\r\nb\rc\0d", 8));
    const oskaval::DocumentFile text = oskaval::readDocumentFile(qpath(path), oskaval::DocumentReadMode::Text);
    const oskaval::DocumentFile bytes = oskaval::readDocumentFile(qpath(path), oskaval::DocumentReadMode::Bytes);
    ASSERT_TRUE(text.isRead());
    ASSERT_TRUE(bytes.isRead());
    EXPECT_EQ(text.content.toStdString(), std::string("a\nbc\0d", 6));
    EXPECT_EQ(bytes.content.toStdString(), std::string("a\r\nb\rc\0d", 8));
    EXPECT_EQ(oskaval::documentTextOf(text.content), "a\nbc");
    EXPECT_EQ(oskaval::documentTextOf(QByteArray()), "");
}
