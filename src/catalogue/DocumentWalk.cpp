// The folder walk, file names and the identifier a name offers.
#include "CatalogueFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <QStringView>
#include <QtGlobal>
#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
#include <QTextCodec>
#endif

#include <algorithm>
#include <cstring>
#include <list>
#include <utility>

namespace oskaval {

QString fileNameOf(const std::string& narrow)
{
    // Through the platform's file-name encoding, so that a folder whose name
    // holds non-ASCII characters is found as the system names it.
    return QFile::decodeName(QByteArray(narrow.c_str(), static_cast<int>(std::strlen(narrow.c_str()))));
}

std::string narrowPathOf(const QString& path) { return QFile::encodeName(path).toStdString(); }

// The name pattern as QDir's name filters read it: a wildcard over the whole
// name, ignoring case; "*" takes any character, a line feed too.
WalkRule::WalkRule(const QString& pattern)
    : m_name(QRegularExpression::wildcardToRegularExpression(pattern),
             QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption)
{
}

QDir::Filters WalkRule::filters()
{
    // QDir::Files alone: no folders, no hidden or system entries, and no
    // hidden folder entered.
    return QDir::Files;
}

bool WalkRule::isDocument(const QFileInfo& entry)
{
    // isFile() follows a link: only a regular file is a document, whatever
    // else a link that QDir::Files lets through may lead to.
    return entry.isFile();
}

bool WalkRule::takes(const QFileInfo& entry) const
{
    // What filters() and the name filter decide in the walk, for one entry:
    // QDir leaves out an entry that QFileInfo calls hidden.
    return isDocument(entry) && !entry.isHidden() && m_name.match(entry.fileName()).hasMatch();
}

bool WalkRule::takesWhereItLies(const QString& path) const
{
    const QFileInfo file(path);
    if (!takes(file))
        return false;
    // The folders up to the nearest "updateinfo" above the file; with none
    // above it, where the file would lie in an update folder is unknown and
    // only the file itself counts.
    QString updateFolderName = QString::fromLatin1(kUpdateFolderName);
    updateFolderName.chop(1);
    bool hiddenOnTheWay = false;
    for (QFileInfo folder(file.absolutePath()); !folder.isRoot();) {
        if (folder.fileName() == updateFolderName)
            return !hiddenOnTheWay;
        hiddenOnTheWay = hiddenOnTheWay || folder.isHidden();
        const QString parent = folder.absolutePath();
        if (parent == folder.absoluteFilePath())
            break;
        folder = QFileInfo(parent);
    }
    return true;
}

// The rule's filters and name filter go to the iterator, which applies them
// as it meets each entry; only what they cannot say is asked afterwards.
// FollowSymlinks with Subdirectories: links to folders are entered, and
// QDirIterator enters each real folder once.
DocumentWalk::DocumentWalk(const QString& folder, const QString& pattern)
    : m_iterator(folder, QStringList(pattern), WalkRule::filters(),
                 QDirIterator::FollowSymlinks | QDirIterator::Subdirectories)
{
}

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

namespace {

// Returns true when the local 8-bit encoding writes every ASCII character as
// that character's own byte: on Windows every ANSI code page does, Qt 6's
// encoding on other systems is UTF-8, and Qt 5's is the locale's codec, of
// which only those known to do so are trusted.
bool localEncodingKeepsAscii()
{
#if defined(Q_OS_WIN) || QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    return true;
#else
    switch (QTextCodec::codecForLocale()->mibEnum()) {
    case 3:     // US-ASCII
    case 4:     // ISO-8859-1
    case 106:   // UTF-8
    case 111:   // ISO-8859-15
    case 2252:  // windows-1252
        return true;
    default:
        return false;
    }
#endif
}

}  // namespace

void identifierTextOf(const QString& path, std::string& text)
{
    const QChar* const begin = path.constData();
    const QChar* const end = begin + path.size();
    const QChar* name = end;
    while (name != begin && !isPathSeparator(name[-1]))
        --name;
    const auto length = std::min<qsizetype>(end - name, static_cast<qsizetype>(kIdentifierLength));
    // A name that begins with ASCII characters, as every document's does,
    // is its own encoding: its characters are taken as they are, which a
    // lookup does for every path it walks, without the conversion's array.
    if (localEncodingKeepsAscii()) {
        text.resize(static_cast<std::size_t>(length));
        qsizetype i = 0;
        for (; i < length && name[i].unicode() < 0x80; ++i)
            text[static_cast<std::size_t>(i)] = static_cast<char>(name[i].unicode());
        if (i == length)
            return;
    }
    // Only the name's first characters are encoded, as QFile::encodeName
    // encodes (the local 8-bit encoding).
    const QByteArray encoded = QStringView(name, length).toLocal8Bit();
    text.assign(encoded.constData(), static_cast<std::size_t>(encoded.size()));
}

std::string identifierTextOf(const QString& path)
{
    std::string text;
    identifierTextOf(path, text);
    return text;
}

}  // namespace oskaval
