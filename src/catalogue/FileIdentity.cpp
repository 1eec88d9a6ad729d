// Whether two names name one file: by the real path of what they name.
#include "FileIdentity.h"

#include "FileNames.h"

#include <QDir>

namespace oskaval {
namespace {

// `name` split at its last separator into its folder and its own name: "."
// for a bare name, the root kept whole ("/", "C:/").
std::pair<QString, QString> folderAndName(const QString& name)
{
    const int separator = name.lastIndexOf(QLatin1Char('/'));
    if (separator < 0)
        return {QStringLiteral("."), name};
    QString folder = name.left(separator);
    if (folder.isEmpty() || folder.endsWith(QLatin1Char(':')))
        folder += QLatin1Char('/');
    return {folder, name.mid(separator + 1)};
}

QString joined(const QString& folder, const QString& name)
{
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

}  // namespace

QString fileIdentity(const QString& file)
{
    const QString real = realPathOf(file);
    if (!real.isEmpty())
        return real;
    // Not there: by its folder. Joined and cleaned as text, not through
    // QFileInfo, which would lose a byte that does not decode.
    const QString absolute = QDir::cleanPath(QDir::isRelativePath(file) ? QDir::currentPath() + QLatin1Char('/') + file
                                                                        : file);
    const auto [folder, name] = folderAndName(absolute);
    const QString realFolder = realPathOf(folder);
    return realFolder.isEmpty() ? absolute : joined(realFolder, name);
}

bool FileIdentities::add(const QString& file) { return m_identities.insert(fileIdentity(file)).second; }

bool FileIdentities::contains(const QString& file) const { return m_identities.count(fileIdentity(file)) != 0; }

bool FileIdentities::contains(const WalkEntry& entry)
{
    if (m_identities.empty())
        return false;
    // The entry's path as the tool names it: exact also where it does not
    // decode.
    const QString path = entry.pathDecodable ? entry.path : argumentFromSystem(entry.systemPath);
    const auto [folder, name] = folderAndName(path);
    if (folder != m_folder) {
        m_folder = folder;
        m_realFolder = realPathOf(folder);
    }
    // In a folder whose real path is known, an entry that is no link is
    // that path and its name; a link is resolved.
    if (!m_realFolder.isEmpty()) {
        if (m_identities.count(joined(m_realFolder, name)) != 0)
            return true;
        if (!namesLink(path))
            return false;
    }
    return m_identities.count(fileIdentity(path)) != 0;
}

}  // namespace oskaval
