// The admission rule of the walk, and the queries' walk through QDirIterator.
#include "DocumentWalk.h"

#include <QDir>
#include <QStringList>

#include <list>
#include <utility>
#include <vector>

namespace oskaval {

const char* fateName(Fate fate)
{
    switch (fate) {
    case Fate::Document: return "document";
    case Fate::Taken: return "taken";
    case Fate::Refused: return "refused";
    case Fate::Entered: return "entered";
    case Fate::NamePattern: return "name-pattern";
    case Fate::Hidden: return "hidden";
    case Fate::BelowHiddenFolder: return "below-hidden-folder";
    case Fate::NotRegularFile: return "not-a-regular-file";
    case Fate::WalkedAlready: return "walked-already";
    case Fate::UndecodableName: return "undecodable-name";
    case Fate::NotExamined: return "not-examined";
    case Fate::NotRead: return "not-read";
    }
    return "unknown";
}

std::optional<FaultCode> passedOverFault(Fate fate)
{
    switch (fate) {
    case Fate::UndecodableName: return FaultCode::UndecodableName;
    case Fate::NotExamined: return FaultCode::EntryNotExamined;
    case Fate::NotRead: return FaultCode::FolderNotRead;
    case Fate::NamePattern:
    case Fate::Hidden:
    case Fate::BelowHiddenFolder:
    case Fate::NotRegularFile: return FaultCode::PassedOverDocument;
    default: return std::nullopt;
    }
}

// The name pattern as QDir's name filters read it: a wildcard over the whole
// name, ignoring case; "*" takes any character, a line feed too.
WalkRule::WalkRule(const QString& pattern)
    : m_name(QRegularExpression::wildcardToRegularExpression(pattern),
             QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption)
{}

QDir::Filters WalkRule::filters()
{
    // QDir::Files alone: no folders, no hidden or system entries, and no
    // hidden folder entered.
    return QDir::Files;
}

QDirIterator::IteratorFlags WalkRule::iteratorFlags()
{
    // Links to folders are entered, and QDirIterator enters each real
    // folder once.
    return QDirIterator::FollowSymlinks | QDirIterator::Subdirectories;
}

bool WalkRule::isDocument(const QFileInfo& entry)
{
    // isFile() follows a link: only a regular file is a document, whatever
    // else a link that QDir::Files lets through may lead to.
    return entry.isFile();
}

bool WalkRule::matchesName(const QString& name) const { return m_name.match(name).hasMatch(); }

Fate WalkRule::admit(const EntryFacts& entry) const
{
    // What QDirIterator decides with filters() and the name filter: nothing
    // in a hidden folder is met; hidden entries are left out, whatever else
    // they are; a name QtCore cannot hold names nothing it can look at; an
    // entry that cannot be looked at is no file it lists; system entries
    // (neither file nor folder) are left out; folders are entered whatever
    // their names; files must match.
    if (entry.belowHiddenFolder)
        return Fate::BelowHiddenFolder;
    if (entry.hidden)
        return Fate::Hidden;
    if (!entry.decodable)
        return Fate::UndecodableName;
    if (entry.type == EntryFacts::UNKNOWN)
        return Fate::NotExamined;
    if (entry.type == EntryFacts::FOLDER)
        return Fate::Entered;
    if (entry.type == EntryFacts::OTHER)
        return Fate::NotRegularFile;
    if (!matchesName(entry.name))
        return Fate::NamePattern;
    return Fate::Document;
}

bool WalkRule::takes(const QFileInfo& entry) const
{
    // QDir leaves out an entry that QFileInfo calls hidden.
    return isDocument(entry) && !entry.isHidden() && matchesName(entry.fileName());
}

namespace {

// The folders above the file `path`, the nearest first, up to the root:
// by the text of its absolute path, cleaned, so that folders that do not
// exist yet count, and a byte that does not decode is kept.
std::vector<QString> foldersAbove(const QString& path)
{
    const QString absolute = QDir::cleanPath(QDir::isRelativePath(path) ? QDir::currentPath() + QLatin1Char('/') + path
                                                                        : path);
    std::vector<QString> folders;
    for (int end = absolute.lastIndexOf(QLatin1Char('/')); end > 0;
         end = absolute.lastIndexOf(QLatin1Char('/'), end - 1))
        folders.push_back(absolute.left(end));
    return folders;
}

bool isUpdateFolderName(const QString& folder)
{
    QString updateFolderName = QString::fromLatin1(kUpdateFolderName);
    updateFolderName.chop(1);
    return folder.mid(folder.lastIndexOf(QLatin1Char('/')) + 1) == updateFolderName;
}

}  // namespace

std::optional<QString> updateFolderAbove(const QString& path)
{
    for (const QString& folder : foldersAbove(path))
        if (isUpdateFolderName(folder))
            return folder;
    return std::nullopt;
}

bool WalkRule::takesWhereItLies(const QString& path) const
{
    const QFileInfo file(path);
    // A file that does not exist yet (the text of an editor's new buffer)
    // is judged by its name: as it will be once it is saved.
    if (file.exists() ? !takes(file) : (file.isHidden() || !matchesName(file.fileName())))
        return false;
    // The folders up to the nearest "updateinfo" above the file; with none
    // above it, where the file would lie in an update folder is unknown and
    // only the file itself counts.
    bool hiddenOnTheWay = false;
    for (const QString& folder : foldersAbove(path)) {
        if (isUpdateFolderName(folder))
            return !hiddenOnTheWay;
        hiddenOnTheWay = hiddenOnTheWay || QFileInfo(folder).isHidden();
    }
    return true;
}

DocumentWalk::DocumentWalk(const QString& folder, const QString& pattern)
    : m_iterator(folder, QStringList(pattern), WalkRule::filters(), WalkRule::iteratorFlags())
{}

bool DocumentWalk::next(QString& path)
{
    while (m_iterator.hasNext()) {
        path = m_iterator.next();
        // The iterator has already looked at the entry and its target, so
        // this costs no further call to the system.
        if (WalkRule::isDocument(m_iterator.fileInfo()))
            return true;
    }
    return false;
}

std::list<QString> listDocumentFiles(const QString& folder, const QString& pattern)
{
    std::list<QString> files;
    DocumentWalk walk(folder, pattern);
    QString path;
    while (walk.next(path))
        files.push_back(std::move(path));
    return files;
}

}  // namespace oskaval
