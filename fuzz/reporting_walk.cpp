// Fuzz target: the reporting walk over any folder tree. The input is a
// recipe for a tree (folders, files, links to folders and files, hidden
// names, names QtCore cannot decode, link loops), made in a folder of this
// process's own. The reporting walk must end, yield each document once and
// exactly the documents that the queries' walk lists, in its order, whether
// it reads hidden folders or leaves them unread; nothing in the tree is
// unreadable, so no entry may be a failure of the walk. Anything else aborts.
#include "catalogue/DocumentWalk.h"
#include "catalogue/EntryWalk.h"

#include <QFile>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <list>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

[[noreturn]] void unexpected(const std::string& what)
{
    std::fprintf(stderr, "reporting walk: %s\n", what.c_str());
    std::abort();
}

const char* const kNames[] = {"a",         "b",         ".h",    "x.xml", "Y.XML", ".z.xml",
                              "c.xml.bak", "d\xFF.xml", "e\xFF", "f.txt", "g.xml", "sub"};

// Makes the tree the input describes below `root`: each step is a byte (the
// operation) and a byte (the name), at most 64 steps, at most 8 levels.
void makeTree(const std::string& input, const fs::path& root)
{
    std::vector<fs::path> at{root};
    std::vector<fs::path> folders{root};
    std::vector<fs::path> files;
    for (std::size_t i = 0; i + 1 < input.size() && i < 128; i += 2) {
        const unsigned char op = static_cast<unsigned char>(input[i]);
        const fs::path entry = at.back() / kNames[static_cast<unsigned char>(input[i + 1]) % std::size(kNames)];
        std::error_code ignored;
        if (fs::symlink_status(entry, ignored).type() != fs::file_type::not_found && op % 6 != 3)
            continue;
        switch (op % 6) {
        case 0:
            if (at.size() < 8 && fs::create_directory(entry, ignored)) {
                folders.push_back(entry);
                at.push_back(entry);
            }
            break;
        case 1:
            std::ofstream(entry) << "<serviceOffering/>";
            files.push_back(entry);
            break;
        case 2:  // a link to a folder made so far: up, down or aside
            fs::create_directory_symlink(folders[(op / 6) % folders.size()], entry, ignored);
            break;
        case 3:
            if (at.size() > 1)
                at.pop_back();
            break;
        case 4:
            if (!files.empty())
                fs::create_symlink(files[(op / 6) % files.size()], entry, ignored);
            break;
        default:  // a relative link up the tree
            fs::create_directory_symlink("..", entry, ignored);
            break;
        }
    }
}

// The folder every tree is made in, this process's own, removed when the
// process ends.
const fs::path& base()
{
    static const fs::path path = [] {
        std::string pattern = (fs::temp_directory_path() / "oskaval-fuzz-walk-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            unexpected("cannot make a temporary folder");
        return fs::path(pattern);
    }();
    return path;
}

void removeBase()
{
    std::error_code ignored;
    fs::remove_all(base(), ignored);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const fs::path root = base() / "updateinfo";
    static const bool removedAtExit = std::atexit(removeBase) == 0;
    (void)removedAtExit;
    std::error_code ignored;
    fs::remove_all(root, ignored);
    fs::create_directory(root);
    makeTree(std::string(reinterpret_cast<const char*>(data), size), root);

    const QString folder = QFile::decodeName(QByteArray::fromStdString(root.string() + "/"));
    const std::list<QString> listed = oskaval::listDocumentFiles(folder);
    for (const oskaval::HiddenFolders hidden : {oskaval::HiddenFolders::REPORT, oskaval::HiddenFolders::LEAVE_UNREAD}) {
        std::list<QString> reported;
        std::set<QByteArray> seen;
        oskaval::EntryWalk walk(folder, QString::fromLatin1(oskaval::kDocumentPattern), hidden);
        for (oskaval::WalkEntry entry; walk.next(entry);) {
            if (entry.isWalkFailure())
                unexpected("a failure in a readable tree: " + entry.systemPath.toStdString() + ": " + entry.reason);
            if (entry.fate != oskaval::Fate::Document)
                continue;
            if (!seen.insert(entry.systemPath).second)
                unexpected("a document met twice: " + entry.systemPath.toStdString());
            reported.push_back(entry.path);
        }
        if (reported != listed) {
            std::string both = std::string("the walks differ (hidden folders ") +
                               (hidden == oskaval::HiddenFolders::REPORT ? "read" : "left unread") +
                               "); the queries' walk:";
            for (const QString& path : listed)
                both += " " + QFile::encodeName(path).toStdString();
            both += "; the reporting walk:";
            for (const QString& path : reported)
                both += " " + QFile::encodeName(path).toStdString();
            unexpected(both);
        }
    }
    fs::remove_all(root, ignored);
    return 0;
}
