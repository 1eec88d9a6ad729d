// The warnings of check: misnamed files, identifiers bound twice or not
// UUIDs, text after a NUL, files the walk passes over or cannot see.
#include "Warnings.h"

#include "Codes.h"
#include "FileNames.h"

#include <UUId.h>

#include <QFile>
#include <QUuid>

#include <set>
#include <utility>

#ifndef _WIN32
#include <dirent.h>
#include <sys/stat.h>
#endif

namespace oskaval::tool {
namespace {

// A key that equal identifiers share, to find a group without comparing
// with every other: the text with its ASCII letters blotted out, so that no
// rule of letter case is stated here. Within a key, UUId's equality decides.
std::string groupKey(const std::string& id)
{
    std::string key = id;
    for (char& c : key)
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))
            c = '*';
    return key;
}

}  // namespace

std::optional<Warning> misnamedWarning(const DocumentVerdict& verdict)
{
    if (verdict.result != Oskaval::SUCCESS || UUId(identifierTextOf(verdict.file)) == UUId(verdict.applicationId))
        return std::nullopt;
    return Warning{code::kMisnamedFile, "the file name does not begin with its ApplicationId, so 'oskaval show " +
                                            verdict.applicationId + "' does not find it"};
}

std::optional<Warning> notAUuidWarning(const DocumentVerdict& verdict)
{
    if (verdict.result != Oskaval::SUCCESS)
        return std::nullopt;
    const QString id = QString::fromStdString(verdict.applicationId);
    if (id.size() == 36 && QUuid::fromString(id).toString(QUuid::WithoutBraces).compare(id, Qt::CaseInsensitive) == 0)
        return std::nullopt;
    return Warning{code::kNotAUuid, "ApplicationId " + verdict.applicationId +
                                        " is not a UUID in hexadecimal digits; 'oskaval show' cannot look it up"};
}

std::optional<Warning> textAfterNulWarning(const DocumentVerdict& verdict)
{
    if (verdict.result != Oskaval::SUCCESS || !verdict.ignoredTail)
        return std::nullopt;
    const DocumentLoad::IgnoredTail& tail = *verdict.ignoredTail;
    return Warning{code::kTextAfterNul, "a NUL byte at line " + std::to_string(tail.line) + ", column " +
                                            std::to_string(tail.column) +
                                            " ends the text the catalogue reads; what follows it is ignored"};
}

std::optional<Warning> passedOverWarning(const WalkRule& rule, const QString& file)
{
    if (!namesRegularFile(file))
        return std::nullopt;
    if (holdsUndecodableBytes(file))
        return Warning{code::kPassedOverName, "in an update folder the catalogue would pass over this file: its "
                                              "name is not valid in the system's file-name encoding"};
    if (rule.takesWhereItLies(file))
        return std::nullopt;
    return Warning{code::kPassedOverName, "in an update folder the catalogue would pass over this file: it reads "
                                          "only files named *.xml, and none that is hidden or lies in a hidden folder"};
}

#ifndef _WIN32
namespace {

bool endsWithXml(const std::string& name)
{
    if (name.size() < 4)
        return false;
    std::string end = name.substr(name.size() - 4);
    for (char& c : end)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return end == ".xml";
}

void lookForUnseen(const std::string& folder, std::set<std::pair<dev_t, ino_t>>& read, std::vector<UnseenName>& found)
{
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0 || !read.insert({info.st_dev, info.st_ino}).second)
        return;
    DIR* const listing = ::opendir(folder.c_str());
    if (!listing)
        return;
    std::vector<std::string> folders;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string name = entry->d_name;
        if (name.empty() || name[0] == '.')
            continue;  // ".", "..", and hidden names, which the walk leaves out
        const std::string path = folder + "/" + name;
        const bool isFolder = ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
        const QByteArray bytes = QByteArray::fromStdString(name);
        if (QFile::encodeName(QFile::decodeName(bytes)) != bytes) {
            if (isFolder || endsWithXml(name))
                found.push_back(UnseenName{path, isFolder});
        } else if (isFolder) {
            folders.push_back(path);
        }
    }
    ::closedir(listing);
    for (const std::string& below : folders)
        lookForUnseen(below, read, found);
}

}  // namespace
#endif

std::vector<UnseenName> undecodableNames(const QString& folder)
{
    std::vector<UnseenName> found;
#ifndef _WIN32
    std::string path = narrowPathOf(folder);
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    std::set<std::pair<dev_t, ino_t>> read;
    lookForUnseen(path, read, found);
#else
    (void)folder;
#endif
    return found;
}

Warning undecodableNameWarning(const UnseenName& name)
{
    return Warning{code::kUndecodableName,
                   std::string(name.isFolder ? "the name of this folder" : "this file name") +
                       " is not valid in the file-name encoding, so the catalogue's walk does not see " +
                       (name.isFolder ? "it or any document in it" : "it")};
}

BoundIdentifiers::BoundIdentifiers(const std::vector<QString>& files) : m_files(files)
{
    m_names.reserve(files.size());
    for (const QString& file : files)
        m_names.emplace_back(identifierTextOf(file));
}

std::optional<Warning> BoundIdentifiers::record(std::size_t index, const DocumentVerdict& verdict)
{
    m_taken.push_back(verdict.result == Oskaval::SUCCESS);
    if (verdict.result != Oskaval::SUCCESS)
        return std::nullopt;
    const UUId id(verdict.applicationId);
    const std::string key = groupKey(verdict.applicationId);
    Binders* binders = nullptr;
    const auto [from, to] = m_bindersByKey.equal_range(key);
    for (auto group = from; group != to && !binders; ++group)
        if (m_binders[group->second].id == id)
            binders = &m_binders[group->second];
    if (!binders) {
        m_bindersByKey.emplace(key, m_binders.size());
        m_binders.push_back(Binders{id, {}});
        binders = &m_binders.back();
    }
    binders->files.push_back(index);
    if (binders->files.size() < 2)
        return std::nullopt;

    std::string others;
    for (std::size_t k = 0; k + 1 < binders->files.size(); ++k)
        others += (k == 0 ? "" : ", ") + narrowPathOf(m_files[binders->files[k]]);
    return Warning{code::kDuplicateApplicationId,
                   "ApplicationId " + verdict.applicationId + " is also bound by " + others + "; " + lookupWinner(id, index)};
}

// What "oskaval show ID" returns, as far as the walk up to `index` and the
// names after it tell: the first document in walk order whose name begins
// with ID and that loads.
std::string BoundIdentifiers::lookupWinner(const UUId& id, std::size_t index) const
{
    const std::string show = "'oskaval show " + id.getValue() + "'";
    for (std::size_t k = 0; k <= index; ++k)
        if (m_taken[k] && id == m_names[k])
            return show + " returns " + narrowPathOf(m_files[k]);
    std::string later;
    for (std::size_t k = index + 1; k < m_files.size(); ++k)
        if (id == m_names[k])
            later += (later.empty() ? "" : ", ") + narrowPathOf(m_files[k]);
    if (later.empty())
        return show + " finds none of them: no file name begins with it";
    return show + " returns the first of these that loads: " + later;
}

}  // namespace oskaval::tool
