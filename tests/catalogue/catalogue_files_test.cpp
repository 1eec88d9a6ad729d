// The catalogue's file rules on their own: the identifier a path offers, and
// what reading one document file makes of each kind of file (the update
// folder a configured value gives is tested with getUpdatePath, in
// update_path_test.cpp).
#include "TempFolder.h"

#include "catalogue/CatalogueFiles.h"
#include "catalogue/EntryWalk.h"

#include <gtest/gtest.h>

#include <QFile>

#include <algorithm>
#include <filesystem>
#include <list>
#include <map>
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
    const QString id = QStringLiteral("11111111-aaaa-4aaa-8aaa-aaaaaaaaaaaa");
    // Forty e-acutes: the name's first 36 characters, however many bytes
    // the system's encoding spells them with.
    const QString accents(40, QChar(0xE9));
    struct Case {
        QString path;
        QString text;
    };
    const Case cases[] = {
        {"/u/updateinfo/" + id + ".xml", id},
        {"/u/updateinfo//deep/" + id + "_old.xml", id},
        {"/u/updateinfo/ab.xml", "ab.xml"},
        {id + ".xml", id},
        {"/u/updateinfo/", ""},
        {"/u/updateinfo/" + accents + ".xml", accents.left(36)},
        // ASCII first, then a character that the encoding spells otherwise,
        // within the 36 and just past them.
        {"/u/updateinfo/" + id.left(35) + accents + ".xml", id.left(35) + accents.left(1)},
        {"/u/updateinfo/" + id + accents + ".xml", id},
        // KATAKANA LETTER SO and the kanji for "table" end in a 0x5C byte in
        // code page 932, as the kanji for "allow" does in 950: no separator.
        {"/u/updateinfo/" + id + QString::fromUtf8("\xE3\x82\xBD\xE8\xA1\xA8\xE8\xA8\xB1.xml"), id},
        {QString::fromUtf8("/u/\xE3\x82\xBD\xE8\xA1\xA8/") + id + ".xml", id},
#ifdef _WIN32
        {"C:\\u\\updateinfo\\" + id + ".xml", id},
        {"/u/odd\\" + id + ".xml", id},
#else
        // A backslash is part of a name here, not a separator.
        {"/u/odd\\" + id + ".xml", ("odd\\" + id).left(36)},
        {"/u/" + id + "\\x.xml", id},
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_EQ(oskaval::identifierTextOf(c.path), QFile::encodeName(c.text).toStdString());
    }
}

// The name is found wherever its separator lies among the path's
// characters, which are looked at several at a time: at every place in the
// last few characters and past them, in paths of every short length, and
// among characters that hold the separator's byte without being it.
TEST(CatalogueFilesTest, IdentifierTextWhereverTheSeparatorLies)
{
    const QChar fillers[] = {QLatin1Char('a'), QChar(0x2F2F), QChar(0x012F), QChar(0x2F00), QChar(0x5C2F)};
    for (const QChar filler : fillers) {
        for (int before = 0; before <= 9; ++before) {
            for (int after = 0; after <= 9; ++after) {
                const QString name(after, filler);
                const QString path = QString(before, filler) + QLatin1Char('/') + name;
                SCOPED_TRACE(QString::number(filler.unicode(), 16).toStdString() + " " + std::to_string(before) + "/" +
                             std::to_string(after));
                EXPECT_EQ(oskaval::identifierTextOf(path), QFile::encodeName(name).toStdString());
            }
            const QString unseparated(before, filler);
            EXPECT_EQ(oskaval::identifierTextOf(unseparated), QFile::encodeName(unseparated).toStdString());
        }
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
        std::optional<oskaval::FaultCode> fault;
        std::string reason;  // the start of the reason
    };
    std::vector<Case> cases = {
        {regular, std::nullopt, ""},
        {empty, std::nullopt, ""},
        {folder.path(), oskaval::FaultCode::NotRegularFile, "it is a folder"},
        {large, oskaval::FaultCode::TooLarge, "it is larger than the 2147418112 bytes"},
#ifdef _WIN32
        // The system's own words follow, in the system's language.
        {folder.pathOf("missing.xml"), oskaval::FaultCode::CannotOpen, ""},
#else
        {folder.pathOf("missing.xml"), oskaval::FaultCode::CannotOpen, "No such file"},
        {fifo, oskaval::FaultCode::NotRegularFile, "it is not a regular file"},
        {folder.pathOf("fifo-link.xml"), oskaval::FaultCode::NotRegularFile, "it is not a regular file"},
        {folder.pathOf("zero.xml"), oskaval::FaultCode::NotRegularFile, "it is not a regular file"},
        {"/dev/null", oskaval::FaultCode::NotRegularFile, "it is not a regular file"},
#endif
#ifdef __linux__
        // A regular file of size 0 that yields its text all the same.
        {"/proc/self/status", oskaval::FaultCode::ReadFailed,
         "it holds more than the 0 bytes its size said when it was opened"},
#endif
    };
#ifndef _WIN32
    if (haveSocket)
        cases.push_back({socketFile, oskaval::FaultCode::CannotOpen, "No such device"});
#endif
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const S file = oskaval::readDocumentFile(qpath(c.path), oskaval::DocumentReadMode::Text);
        EXPECT_EQ(file.fault, c.fault);
        EXPECT_EQ(file.reason.substr(0, c.reason.size()), c.reason);
        EXPECT_EQ(file.isRead(), !c.fault);
        if (!file.isRead()) {
            EXPECT_TRUE(file.content.isEmpty());
        }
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
    // Bytes read by other means come to the same text.
    EXPECT_EQ(oskaval::documentTextOfBytes(bytes.content.toStdString()), "a\nbc");

    // What QtCore's own text mode reads.
    QFile qtText(qpath(path));
    ASSERT_TRUE(qtText.open(QIODevice::ReadOnly | QIODevice::Text));
    EXPECT_EQ(text.content, qtText.readAll());
}

// One rule for the walk and for the question whether the walk would take a
// file where it lies: over a folder of files that it takes and files that
// it passes over, the rule says yes exactly for the files that the walk
// lists.
TEST(CatalogueFilesTest, WalkRuleTakesWhatTheWalkLists)
{
    UpdateFolder folder;
    const std::vector<std::string> files = {
        "a.xml",  "b.XML",        "a/c.xml",        "a/b/d.xml",        "e.xml.bak",  "notes.txt", "xml",
#ifndef _WIN32
        ".f.xml", ".cache/g.xml", "a/.cache/h.xml", "a/.cache/b/i.xml", "a/.j/k.txt",
#endif
    };
    for (const std::string& file : files)
        folder.add(file, "x");
    folder.add("folder.xml/l.xml", "x");

    const std::list<QString> listed = oskaval::listDocumentFiles(qpath(folder.updatePath()));
    const oskaval::WalkRule rule;
    std::size_t taken = 0;
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        const QString path = qpath(asListed(folder.updatePath() + "/" + file));
        const bool isListed = std::find(listed.begin(), listed.end(), path) != listed.end();
        EXPECT_EQ(rule.takesWhereItLies(path), isListed);
        // The same name where no file is yet (an editor's new buffer) is
        // judged by its name alone, as the walk will judge it once saved.
        EXPECT_EQ(rule.takesWhereItLies(qpath(asListed(folder.updatePath() + "/later/" + file))), isListed);
        taken += isListed ? 1 : 0;
    }
    EXPECT_EQ(taken, 4u);
    EXPECT_EQ(listed.size(), 5u);  // and folder.xml/l.xml
    EXPECT_FALSE(rule.takes(QFileInfo(qpath(folder.updatePath() + "/folder.xml"))));

    // The reporting walk takes the same documents, in the same order, and
    // says why it passes over each of the others.
    std::list<QString> reported;
    std::map<std::string, oskaval::Fate> passedOver;  // below updateinfo/ -> why
    for (const oskaval::WalkEntry& entry : oskaval::walkEntries(qpath(folder.updatePath() + "/"))) {
        if (entry.fate == oskaval::Fate::Document)
            reported.push_back(entry.path);
        else if (oskaval::isPassedOver(entry.fate))
            passedOver[QFile::encodeName(entry.path).toStdString().substr(folder.updatePath().size() + 1)] = entry.fate;
    }
    EXPECT_EQ(reported, listed);
    std::map<std::string, oskaval::Fate> expected = {
        {"e.xml.bak", oskaval::Fate::NamePattern},
        {"notes.txt", oskaval::Fate::NamePattern},
        {"xml", oskaval::Fate::NamePattern},
    };
#ifndef _WIN32
    for (const char* hidden : {".f.xml", ".cache", "a/.cache", "a/.j"})
        expected[hidden] = oskaval::Fate::Hidden;
    for (const char* below : {".cache/g.xml", "a/.cache/h.xml", "a/.cache/b", "a/.cache/b/i.xml", "a/.j/k.txt"})
        expected[below] = oskaval::Fate::BelowHiddenFolder;
#endif
    EXPECT_EQ(passedOver, expected);
}

namespace {

// A device that yields `content` and then ends, or fails, or yields it again
// and again without end; it counts the bytes it hands out.
class YieldingDevice : public QIODevice {
public:
    enum End { Ends, Fails, Endless };
    YieldingDevice(std::string content, End end) : m_content(std::move(content)), m_end(end)
    {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    bool isSequential() const override { return true; }
    qint64 handedOut() const { return m_handedOut; }
    int reads() const { return m_reads; }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        ++m_reads;
        qint64 done = 0;
        while (done < maxSize) {
            const auto at = static_cast<std::size_t>(m_handedOut) % (m_content.empty() ? 1 : m_content.size());
            if (m_content.empty() || (m_end != Endless && static_cast<std::size_t>(m_handedOut) >= m_content.size()))
                break;
            data[done++] = m_content[at];
            ++m_handedOut;
        }
        if (done == 0 && m_end == Fails)
            return -1;
        return done;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    std::string m_content;
    End m_end;
    qint64 m_handedOut = 0;
    int m_reads = 0;
};

}  // namespace

// An open document is read up to one byte past the size its file reported:
// a file that yields more fails however much more it holds, one that
// yields less (it shrank) is what it yields, and no more is ever taken from
// the file than that one byte past its size. A file that yields its size in
// one read is read once: that short read was its end.
TEST(CatalogueFilesTest, ReadsAnOpenDocumentNoFurtherThanItsSize)
{
    using S = oskaval::DocumentFile;
    using D = YieldingDevice;
    const struct {
        const char* name;
        qint64 reported;
        std::string yields;
        D::End end;
        oskaval::DocumentReadMode mode;
        std::optional<oskaval::FaultCode> fault;
        std::string content;  // READ: what was read
        int reads;            // how many reads it took
    } cases[] = {
        {"as large as reported", 8, std::string("a\r\nb\rc\0d", 8), D::Ends, oskaval::DocumentReadMode::Bytes,
         std::nullopt, std::string("a\r\nb\rc\0d", 8), 1},
        {"as large as reported, text", 8, std::string("a\r\nb\rc\0d", 8), D::Ends, oskaval::DocumentReadMode::Text,
         std::nullopt, std::string("a\nbc\0d", 6), 1},
        {"empty", 0, "", D::Ends, oskaval::DocumentReadMode::Text, std::nullopt, "", 1},
        {"shrank", 100, "<doc/>", D::Ends, oskaval::DocumentReadMode::Text, std::nullopt, "<doc/>", 2},
        {"shrank to nothing", 100, "", D::Ends, oskaval::DocumentReadMode::Text, std::nullopt, "", 1},
        {"grew by one byte", 5, "<doc/>", D::Ends, oskaval::DocumentReadMode::Text, oskaval::FaultCode::ReadFailed, "",
         1},
        {"reports nothing, yields one byte", 0, "x", D::Ends, oskaval::DocumentReadMode::Text,
         oskaval::FaultCode::ReadFailed, "", 1},
        {"reports nothing, yields without end", 0, "x", D::Endless, oskaval::DocumentReadMode::Text,
         oskaval::FaultCode::ReadFailed, "", 1},
        {"yields without end past its size", 4096, "abc", D::Endless, oskaval::DocumentReadMode::Bytes,
         oskaval::FaultCode::ReadFailed, "", 1},
        {"a read fails", 100, "<doc", D::Fails, oskaval::DocumentReadMode::Text, oskaval::FaultCode::ReadFailed, "", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        D device(c.yields, c.end);
        const S document = oskaval::readOpenedDocument(device, c.reported, c.mode);
        EXPECT_EQ(document.fault, c.fault) << document.reason;
        EXPECT_EQ(document.content.toStdString(), c.content);
        EXPECT_EQ(document.reason.empty(), !c.fault);
        EXPECT_LE(device.handedOut(), c.reported + 1);
        EXPECT_EQ(device.reads(), c.reads);
    }
}
