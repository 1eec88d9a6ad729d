// The reporting walk: every entry below one folder, with its fate.
#include "EntryWalk.h"

#include "EntryWalkFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <system_error>
#include <utility>

namespace oskaval {

std::string entry_walk::systemReason(int error) { return std::error_code(error, std::generic_category()).message(); }

namespace {

using entry_walk::findRealPath;
using entry_walk::systemReason;

// The path of `name` in the folder `folder`, as QtCore joins them: one "/"
// between, none added after a folder that ends with one.
QByteArray joined(const QByteArray& folder, const QByteArray& name)
{
    QByteArray path = folder;
    if (!path.isEmpty() && !path.endsWith('/'))
        path += '/';
    return path + name;
}

}  // namespace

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

EntryWalk::EntryWalk(const QString& folder, const QString& pattern, HiddenFolders hidden)
    : m_rule(pattern), m_hidden(hidden)
{
    start(QFile::encodeName(folder), entry_walk::walkedFolderPath(folder));
}

EntryWalk::EntryWalk(const QByteArray& systemFolder, const QString& pattern, HiddenFolders hidden)
    : m_rule(pattern), m_hidden(hidden)
{
    start(systemFolder, entry_walk::walkedFolderPath(systemFolder));
}

EntryWalk::~EntryWalk() = default;

void EntryWalk::start(const QByteArray& systemPath, const QString& path)
{
    enter(systemPath, path, false, 1);
    m_folders.back()->decodable = entry_walk::isDecodableFolder(systemPath);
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
            entry.fate = Fate::NotRead;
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
        entry.path = entry_walk::entryPathOf(folder.path, listed, entry.systemPath);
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
        const Fate decision = m_rule.admit(facts);
        entry.fate = decision;
        if (decision == Fate::Document)
            return true;
        // Into a hidden folder too, to say what it holds; with a list of its
        // own, so that a folder below one is still entered where the
        // queries' walk meets it. Until it is entered, it is passed over.
        const bool onlyToReport = decision != Fate::Entered;
        if (!onlyToReport)
            entry.fate = Fate::WalkedAlready;
        if (!(decision == Fate::Entered || (m_hidden == HiddenFolders::REPORT && facts.type == EntryFacts::FOLDER &&
                                            (decision == Fate::Hidden || decision == Fate::BelowHiddenFolder))))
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
            entry.fate = Fate::NotExamined;
            entry.reason = "its real path cannot be found: " + failure;
            return true;
        }
        if (m_entered.contains(canonical) || (onlyToReport && m_enteredToReport.contains(canonical)))
            return true;
        // A real folder by its real path too: reached through a link higher
        // up, its own path is not the one it is met by again.
        (onlyToReport ? m_enteredToReport : m_entered).insert(canonical);
        if (!onlyToReport)
            entry.fate = Fate::Entered;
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
