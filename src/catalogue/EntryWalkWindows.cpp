// The reporting walk on Windows: each folder listed with QDirIterator, its
// paths spelled as QtCore spells them.
#include "EntryWalkFolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

namespace oskaval {

struct EntryWalk::Folder::Listing : QDirIterator {
    using QDirIterator::QDirIterator;
};

namespace entry_walk {
namespace {

QString joined(const QString& folder, const QString& name)
{
    QString path = folder;
    if (!path.isEmpty() && !path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path + name;
}

}  // namespace

bool findRealPath(const QFileInfo& info, const QByteArray& systemPath, QString& canonical, std::string& failure)
{
    Q_UNUSED(systemPath);
    canonical = info.canonicalFilePath();
    if (canonical.isEmpty())
        failure = "the system gave no reason";
    return !canonical.isEmpty();
}

// QDirIterator writes "/" between the names whatever the folder was given
// with.
QString walkedFolderPath(const QString& folder) { return QDir::fromNativeSeparators(folder); }

// Spelled as the QString overload spells it, so that a folder named by its
// bytes lists its entries as the update folder's are listed.
QString walkedFolderPath(const QByteArray& systemFolder)
{
    return QDir::fromNativeSeparators(QFile::decodeName(systemFolder));
}

// Windows names are UTF-16: QtCore holds every one.
bool isDecodableFolder(const QByteArray&) { return true; }

QString entryPathOf(const QString& folderPath, const ListedEntry& listed, const QByteArray&)
{
    return joined(folderPath, listed.text);
}

}  // namespace entry_walk

EntryWalk::Folder::Folder() = default;

EntryWalk::Folder::~Folder() { close(); }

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
    listing = std::make_unique<Listing>(path, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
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

}  // namespace oskaval
