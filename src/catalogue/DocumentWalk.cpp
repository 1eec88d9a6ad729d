// The folder walk, file names and the identifier a name offers.
#include "CatalogueFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <QStringView>

#include <algorithm>
#include <cstring>

namespace oskaval {

QString fileNameOf(const std::string& narrow)
{
    // Through the platform's file-name encoding, so that a folder whose name
    // holds non-ASCII characters is found as the system names it.
    return QFile::decodeName(QByteArray(narrow.c_str(), static_cast<int>(std::strlen(narrow.c_str()))));
}

std::string narrowPathOf(const QString& path) { return QFile::encodeName(path).toStdString(); }

// QDir::Files alone: no folders, no hidden or system entries in the folder
// itself. FollowSymlinks with Subdirectories: links to folders are entered,
// and QDirIterator enters each real folder once.
DocumentWalk::DocumentWalk(const QString& folder, const QString& pattern)
    : m_iterator(folder, QStringList(pattern), QDir::Files,
                 QDirIterator::FollowSymlinks | QDirIterator::Subdirectories)
{
}

bool DocumentWalk::next(QString& path)
{
    while (m_iterator.hasNext()) {
        path = m_iterator.next();
        // QDir::Files lets a link through when its target exists and is no
        // folder, whatever else the target is; only a regular file is a
        // document. The iterator has already looked at the target, so this
        // costs no further call to the system.
        if (m_iterator.fileInfo().isFile())
            return true;
    }
    return false;
}

std::string identifierTextOf(const QString& path)
{
    const QChar* const begin = path.constData();
    const QChar* const end = begin + path.size();
    const QChar* name = end;
    while (name != begin && !isPathSeparator(name[-1]))
        --name;
    const auto length = std::min<qsizetype>(end - name, static_cast<qsizetype>(kIdentifierLength));
    // Only the name's first characters are encoded, as QFile::encodeName
    // encodes (the local 8-bit encoding).
    return QStringView(name, length).toLocal8Bit().toStdString();
}

}  // namespace oskaval
