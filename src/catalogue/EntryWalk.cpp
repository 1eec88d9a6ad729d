// The reporting walk: every entry below one folder, with its fate.
#include "EntryWalk.h"

#include "PathNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>
#include <system_error>
#include <deque>
#include <utility>

#ifdef _WIN32
#include <QDirIterator>
#else
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#endif

namespace oskaval {
namespace {

std::string systemReason(int error) { return std::error_code(error, std::generic_category()).message(); }

// The real path of the folder an entry leads to, as QDirIterator knows a
// folder entered by a link, in `canonical`; returns false with the system's
// reason in `failure` when it cannot be found. On POSIX systems by
// realpath() itself: QtCore returns the path unchanged when realpath() fails
// with anything but ENOENT, so a link would be taken for a folder not
// entered yet.
bool findRealPath(const QFileInfo& info, const QByteArray& systemPath, QString& canonical, std::string& failure)
{
#ifdef _WIN32
    Q_UNUSED(systemPath);
    canonical = info.canonicalFilePath();
    if (canonical.isEmpty())
        failure = "the system gave no reason";
    return !canonical.isEmpty();
#else
    Q_UNUSED(info);
    char* const resolved = ::realpath(systemPath.constData(), nullptr);
    if (!resolved) {
        failure = systemReason(errno);
        return false;
    }
    canonical = QFile::decodeName(resolved);
    std::free(resolved);
    return true;
#endif
}

// One entry of a folder as its listing gave it.
struct ListedEntry {
    QByteArray name;  // POSIX: the name's bytes
    QString text;     // the name decoded
    bool decodable = true;
    bool link = false;
    bool hidden = false;
    EntryFacts::Type type = EntryFacts::UNKNOWN;
    std::string reason;  // UNKNOWN: why
};

// The path of `name` in the folder `folder`, as QtCore joins them: one "/"
// between, none added after a folder that ends with one.
QByteArray joined(const QByteArray& folder, const QByteArray& name)
{
    QByteArray path = folder;
    if (!path.isEmpty() && !path.endsWith('/'))
        path += '/';
    return path + name;
}

#ifdef _WIN32
QString joined(const QString& folder, const QString& name)
{
    QString path = folder;
    if (!path.isEmpty() && !path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path + name;
}
#endif

}  // namespace

// One folder being walked. Its entries are read from the system as the walk
// takes them, so that what the walk holds follows the depth of the tree, not
// the size of its largest folder; only when the process runs short of
// descriptors are a folder's remaining entries read ahead (readAhead()), so
// that its listing can be closed.
struct EntryWalk::Folder {
    QByteArray systemPath;  // as walked (POSIX: the bytes)
    QString path;           // as the queries' walk spells it
    bool hidden = false;    // the folder is hidden, or lies in a hidden folder
    bool decodable = true;  // every byte of its path decodes
    int depth = 0;          // of its entries
    bool opened = false;    // open() was called
    bool notOpened = false;
    bool ended = false;   // every entry the system lists has been taken
    std::string failure;  // why the folder could not be opened, or its reading stopped
    bool failureTold = false;
    std::deque<ListedEntry> readAheadEntries;  // read ahead, not yet taken
#ifdef _WIN32
    std::unique_ptr<QDirIterator> listing;
#else
    DIR* listing = nullptr;
#endif

    Folder() = default;
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    ~Folder() { close(); }

    // Opens the folder's listing. Returns false, with nothing changed, when
    // the process has no descriptor left for it; otherwise true, with
    // `notOpened` and `failure` saying whether it could be opened.
    bool open();
    // Stores the next entry in `entry` and returns true; returns false at the
    // end of the listing (with `failure` set when it stopped part-way).
    bool take(ListedEntry& entry);
    // Reads the rest of the listing into memory and closes it. Returns true
    // when a listing was open.
    bool readAhead();

private:
    bool readListed(ListedEntry& entry);
    void close();
};

bool EntryWalk::Folder::take(ListedEntry& entry)
{
    if (!readAheadEntries.empty()) {
        entry = std::move(readAheadEntries.front());
        readAheadEntries.pop_front();
        return true;
    }
    if (ended)
        return false;
    if (readListed(entry))
        return true;
    ended = true;
    close();
    return false;
}

bool EntryWalk::Folder::readAhead()
{
    if (ended || !listing)
        return false;
    for (ListedEntry entry; readListed(entry);)
        readAheadEntries.push_back(std::move(entry));
    ended = true;
    close();
    return true;
}

#ifdef _WIN32

bool EntryWalk::Folder::open()
{
    opened = true;
    const QFileInfo self(path);
    if (!self.isDir()) {
        notOpened = true;
        failure = self.exists() ? "it is not a folder" : "it does not exist";
        return true;
    }
    // Windows' own listing, through QtCore, which reports no error: a folder
    // that cannot be listed gives no entries.
    listing = std::make_unique<QDirIterator>(path,
                                             QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    return true;
}

bool EntryWalk::Folder::readListed(ListedEntry& entry)
{
    if (!listing || !listing->hasNext())
        return false;
    listing->next();
    const QFileInfo info = listing->fileInfo();
    entry = ListedEntry();
    entry.text = info.fileName();
    entry.name = QFile::encodeName(entry.text);
    entry.link = info.isSymLink();
    entry.hidden = info.isHidden();
    entry.type = info.isDir() ? EntryFacts::FOLDER : info.isFile() ? EntryFacts::REGULAR_FILE : EntryFacts::OTHER;
    return true;
}

void EntryWalk::Folder::close() { listing.reset(); }

#else

namespace {

// The type of what `name` in the folder `folder` leads to, links followed.
void examine(int folder, const char* name, ListedEntry& entry)
{
    struct stat info {};
    if (::fstatat(folder, name, &info, 0) == 0) {
        entry.type = S_ISREG(info.st_mode) ? EntryFacts::REGULAR_FILE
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

bool EntryWalk::Folder::open()
{
    listing = ::opendir(systemPath.constData());
    if (!listing) {
        const int error = errno;
        if (error == EMFILE || error == ENFILE)
            return false;
        opened = true;
        notOpened = true;
        failure = systemReason(error);
        return true;
    }
    opened = true;
    return true;
}

bool EntryWalk::Folder::readListed(ListedEntry& entry)
{
    if (!listing)
        return false;
    const int descriptor = ::dirfd(listing);
    for (;;) {
        errno = 0;
        const dirent* const found = ::readdir(listing);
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

void EntryWalk::Folder::close()
{
    if (listing)
        ::closedir(listing);
    listing = nullptr;
}

#endif

EntryWalk::EntryWalk(const QString& folder, const QString& pattern, HiddenFolders hidden)
    : m_rule(pattern), m_hidden(hidden)
{
#ifdef _WIN32
    // QDirIterator writes "/" between the names whatever the folder was
    // given with.
    start(QFile::encodeName(folder), QDir::fromNativeSeparators(folder));
#else
    start(QFile::encodeName(folder), folder);
#endif
}

EntryWalk::EntryWalk(const QByteArray& systemFolder, const QString& pattern, HiddenFolders hidden)
    : m_rule(pattern), m_hidden(hidden)
{
#ifdef _WIN32
    // Spelled as the QString overload spells it, so that a folder named by
    // its bytes lists its entries as the update folder's are listed.
    start(systemFolder, QDir::fromNativeSeparators(QFile::decodeName(systemFolder)));
#else
    start(systemFolder, QFile::decodeName(systemFolder));
#endif
}

EntryWalk::~EntryWalk() = default;

void EntryWalk::start(const QByteArray& systemPath, const QString& path)
{
    enter(systemPath, path, false, 1);
#ifndef _WIN32
    m_folders.back()->decodable = isDecodableName(systemPath);
#endif  // Windows names are UTF-16: QtCore holds every one
    // By its real path, as every folder entered: a link back to the walked
    // folder is then known for what it is. (Where the system cannot tell
    // it, the walk fails at the folder's reading anyway.)
    const QFileInfo root(path);
    QString canonical;
    std::string failure;
    m_entered.insert(findRealPath(root, systemPath, canonical, failure) ? canonical
                                                                        : QDir::cleanPath(root.absoluteFilePath()));
}

void EntryWalk::enter(const QByteArray& systemPath, const QString& path, bool hidden, int depth)
{
    auto folder = std::make_unique<Folder>();
    folder->systemPath = systemPath;
    folder->path = path;
    folder->hidden = hidden;
    folder->depth = depth;
    m_folders.push_back(std::move(folder));
}

bool EntryWalk::next(WalkEntry& entry)
{
    while (!m_folders.empty()) {
        Folder& folder = *m_folders.back();
        if (!folder.opened)
            open(folder);
        entry = WalkEntry();
        ListedEntry listed;
        const bool more = !folder.notOpened && folder.take(listed);
        if (folder.notOpened || (!more && !folder.failure.empty() && !folder.failureTold)) {
            // The folder, or the rest of it, is not known: a failure of the walk.
            entry.why = PassedOver::NOT_READ;
            entry.path = folder.path;
            entry.systemPath = folder.systemPath;
            entry.pathDecodable = folder.decodable;
            entry.isFolder = true;
            entry.depth = folder.depth - 1;
            entry.reason = folder.failure;
            folder.failureTold = true;
            if (folder.notOpened)
                m_folders.pop_back();
            return true;
        }
        if (!more) {
            m_folders.pop_back();
            continue;
        }
        entry.systemPath = joined(folder.systemPath, listed.name);
#ifdef _WIN32
        entry.path = joined(folder.path, listed.text);
#else
        entry.path = QFile::decodeName(entry.systemPath);
#endif
        entry.pathDecodable = folder.decodable && listed.decodable;
        entry.depth = folder.depth;
        entry.isFolder = listed.type == EntryFacts::FOLDER;
        entry.reason = listed.reason;

        EntryFacts facts;
        facts.name = listed.text;
        facts.decodable = listed.decodable;
        facts.type = listed.type;
        facts.hidden = listed.hidden;
        facts.belowHiddenFolder = folder.hidden;
        const WalkRule::Decision decision = m_rule.admit(facts, entry.why);
        if (decision == WalkRule::DOCUMENT) {
            entry.kind = WalkEntry::DOCUMENT;
            return true;
        }
        entry.kind = WalkEntry::PASSED_OVER;
        // Into a hidden folder too, to say what it holds; with a list of its
        // own, so that a folder below one is still entered where the
        // queries' walk meets it.
        const bool onlyToReport = decision != WalkRule::ENTER;
        if (!(decision == WalkRule::ENTER ||
              (m_hidden == HiddenFolders::REPORT && facts.type == EntryFacts::FOLDER &&
               (entry.why == PassedOver::HIDDEN || entry.why == PassedOver::BELOW_HIDDEN_FOLDER))))
            return true;
        // Each real folder once, as QDirIterator tells: by the real path of
        // what the entry leads to, against the real paths of the folders
        // entered. A
        // path the system cannot resolve names no folder: entered, it would
        // be walked again wherever else it is met.
        const QFileInfo info(entry.path);
        QString canonical;
        std::string failure;
        if (!findRealPath(info, entry.systemPath, canonical, failure)) {
            entry.kind = WalkEntry::PASSED_OVER;
            entry.why = PassedOver::NOT_EXAMINED;
            entry.reason = "its real path cannot be found: " + failure;
            return true;
        }
        if (m_entered.contains(canonical) || (onlyToReport && m_enteredToReport.contains(canonical))) {
            if (!onlyToReport)
                entry.why = PassedOver::WALKED_ALREADY;
            return true;
        }
        // A real folder by its real path too: reached through a link higher
        // up, its own path is not the one it is met by again.
        (onlyToReport ? m_enteredToReport : m_entered).insert(canonical);
        if (!onlyToReport)
            entry.kind = WalkEntry::FOLDER;
        const int depth = folder.depth + 1;
        const bool decodable = entry.pathDecodable;
        enter(entry.systemPath, entry.path, folder.hidden || listed.hidden, depth);
        m_folders.back()->decodable = decodable;
        return true;
    }
    return false;
}

void EntryWalk::open(Folder& folder)
{
    // Out of descriptors: the outermost folders still listing give theirs
    // up, one at a time, by reading the rest of their entries ahead.
    for (std::size_t ancestor = 0; !folder.open(); ++ancestor) {
        while (ancestor + 1 < m_folders.size() && !m_folders[ancestor]->readAhead())
            ++ancestor;
        if (ancestor + 1 >= m_folders.size()) {
            folder.opened = folder.notOpened = true;
            folder.failure = systemReason(EMFILE);
            return;
        }
    }
}

std::vector<WalkEntry> walkEntries(const QString& folder)
{
    std::vector<WalkEntry> entries;
    EntryWalk walk(folder);
    for (WalkEntry entry; walk.next(entry);)
        entries.push_back(std::move(entry));
    return entries;
}

std::vector<WalkEntry> walkEntries(const QByteArray& systemFolder)
{
    std::vector<WalkEntry> entries;
    EntryWalk walk(systemFolder);
    for (WalkEntry entry; walk.next(entry);)
        entries.push_back(std::move(entry));
    return entries;
}

}  // namespace oskaval
