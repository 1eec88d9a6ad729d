// The reporting walk on POSIX systems: each folder read once with
// opendir()/readdir(), its paths the system's bytes.
#include "EntryWalkFolder.h"

#include "PathNames.h"

#include <QFile>

#include <cerrno>
#include <cstdlib>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace oskaval {

struct EntryWalk::Folder::Listing {
    DIR* directory = nullptr;

    Listing() = default;
    Listing(const Listing&) = delete;
    Listing& operator=(const Listing&) = delete;
    ~Listing()
    {
        if (directory)
            ::closedir(directory);
    }
};

namespace entry_walk {

// By realpath() itself: QtCore returns the path unchanged when realpath()
// fails with anything but ENOENT, so a link would be taken for a folder not
// entered yet.
bool findRealPath(const QFileInfo& info, const QByteArray& systemPath, QString& canonical, std::string& failure)
{
    Q_UNUSED(info);
    char* const resolved = ::realpath(systemPath.constData(), nullptr);
    if (!resolved) {
        failure = systemReason(errno);
        return false;
    }
    canonical = QFile::decodeName(resolved);
    std::free(resolved);
    return true;
}

QString walkedFolderPath(const QString& folder) { return folder; }

QString walkedFolderPath(const QByteArray& systemFolder) { return QFile::decodeName(systemFolder); }

bool isDecodableFolder(const QByteArray& systemPath) { return isDecodableName(systemPath); }

QString entryPathOf(const QString&, const ListedEntry&, const QByteArray& systemPath)
{
    return QFile::decodeName(systemPath);
}

}  // namespace entry_walk

namespace {

using entry_walk::systemReason;

// The type of what `name` in the folder `folder` leads to, links followed.
void examine(int folder, const char* name, ListedEntry& entry)
{
    struct stat info {};
    if (::fstatat(folder, name, &info, 0) == 0) {
        entry.type = S_ISREG(info.st_mode)   ? EntryFacts::REGULAR_FILE
                     : S_ISDIR(info.st_mode) ? EntryFacts::FOLDER
                                             : EntryFacts::OTHER;
        return;
    }
    const int error = errno;
    if (error == ENOENT || error == ELOOP || error == ENOTDIR) {
        entry.type = EntryFacts::OTHER;  // a link that leads nowhere
        return;
    }
    entry.type = EntryFacts::UNKNOWN;
    entry.reason = systemReason(error);
}

}  // namespace

EntryWalk::Folder::Folder() = default;

EntryWalk::Folder::~Folder() { close(); }

bool EntryWalk::Folder::open()
{
    auto made = std::make_unique<Listing>();
    made->directory = ::opendir(systemPath.constData());
    if (!made->directory) {
        const int error = errno;
        if (error == EMFILE || error == ENFILE)
            return false;
        opened = true;
        notOpened = true;
        failure = systemReason(error);
        return true;
    }
    listing = std::move(made);
    opened = true;
    return true;
}

bool EntryWalk::Folder::readListed(ListedEntry& entry)
{
    if (!listing)
        return false;
    const int descriptor = ::dirfd(listing->directory);
    for (;;) {
        errno = 0;
        const dirent* const found = ::readdir(listing->directory);
        if (!found) {
            if (errno != 0)
                failure = "reading it stopped part-way: " + systemReason(errno);
            return false;
        }
        const char* const name = found->d_name;
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
            continue;
        entry = ListedEntry();
        entry.name = QByteArray(name);
        entry.text = QFile::decodeName(entry.name);
        entry.decodable = QFile::encodeName(entry.text) == entry.name;
        // As QFileInfo::isHidden() says on POSIX systems.
        entry.hidden = name[0] == '.';
        switch (found->d_type) {
        case DT_REG: entry.type = EntryFacts::REGULAR_FILE; break;
        case DT_DIR: entry.type = EntryFacts::FOLDER; break;
        case DT_LNK:
            entry.link = true;
            examine(descriptor, name, entry);
            break;
        case DT_UNKNOWN: {
            struct stat info {};
            if (::fstatat(descriptor, name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
                entry.reason = systemReason(errno);
                break;
            }
            entry.link = S_ISLNK(info.st_mode);
            examine(descriptor, name, entry);
            break;
        }
        default: entry.type = EntryFacts::OTHER; break;
        }
        return true;
    }
}

void EntryWalk::Folder::close() { listing.reset(); }

}  // namespace oskaval
