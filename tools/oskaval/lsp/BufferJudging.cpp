// A buffer judged as check judges its file, and the verdict turned into
// findings on byte ranges.
#include "BufferJudging.h"

#include "Check.h"
#include "Codes.h"
#include "FileNames.h"
#include "FileVerdict.h"
#include "WarningPlaces.h"
#include "Warnings.h"
#include "catalogue/CatalogueWalk.h"
#include "catalogue/EntryWalk.h"
#include "catalogue/WalkRule.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cctype>
#include <utility>

namespace oskaval::tool::lsp {

namespace {

bool isCancelled(const std::atomic<bool>* cancel) { return cancel && cancel->load(std::memory_order_relaxed); }

// The identity of a file, to find the buffer's own file in the walk.
QString identityOf(const QString& file)
{
    const QFileInfo info(file);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

// Adds the warning that the buffer binds an ApplicationId that a document
// of the catalogue before it binds too, judging the catalogue's documents
// in walk order with the buffer in its file's place. Returns false when
// `cancel` stopped it.
bool addCatalogueWarnings(DocumentVerdict& verdict, const QString& path, const QString& folder,
                          const std::atomic<bool>* cancel)
{
    const QByteArray systemFolder = systemFileName(folder);
    std::vector<WalkEntry> documents;
    for (WalkEntry& entry : walkEntries(systemFolder))
        if (entry.kind == WalkEntry::DOCUMENT)
            documents.push_back(std::move(entry));
    const QString self = identityOf(path);
    std::vector<QString> files;
    std::size_t own = documents.size();
    for (std::size_t i = 0; i < documents.size(); ++i) {
        files.push_back(documents[i].path);
        if (own == documents.size() && identityOf(documents[i].path) == self)
            own = i;
    }
    if (own == documents.size())
        files.push_back(path);
    BoundIdentifiers bound(files);
    std::optional<BoundIdentifiers::Bound> duplicate;
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (isCancelled(cancel))
            return false;
        if (i == own) {
            duplicate = bound.record(i, verdict);
            continue;
        }
        ServiceOfferingEntity record;
        const EntryFate fate = judgeEntry(std::move(documents[i]), record);
        bound.record(i, verdictOf(fate, record, systemFolder));
    }
    if (duplicate) {
        if (duplicate->pending)
            duplicate->warning.message += bound.answer(*duplicate->pending);
        verdict.warnings.push_back(std::move(duplicate->warning));
    }
    return true;
}

bool isNameCharacter(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' || c == '_' || c == '.' || c == ':' ||
           (static_cast<unsigned char>(c) & 0x80) != 0;
}

// The end of what a finding at `from` is about: a tag up to its '>', a
// name or number, or else one character; nothing at a line's end.
std::size_t extentAt(const std::string& text, std::size_t from)
{
    if (from >= text.size() || text[from] == '\n' || text[from] == '\r')
        return from;
    std::size_t to = from;
    if (text[from] == '<') {
        while (to < text.size() && text[to] != '>' && text[to] != '\n' && text[to] != '\r')
            ++to;
        return to < text.size() && text[to] == '>' ? to + 1 : to;
    }
    if (isNameCharacter(text[from])) {
        while (to < text.size() && isNameCharacter(text[to]))
            ++to;
        return to;
    }
    return from + std::max<std::size_t>(utf8SequenceLength(text, from), 1);
}

// The byte offset of an engine's place: lines end at line feeds, and the
// column counts bytes.
std::size_t offsetOfPlace(const std::string& text, const FilePlace& place)
{
    std::size_t start = 0;
    for (unsigned long line = 1; line < place.line; ++line) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            return text.size();
        start = end + 1;
    }
    return std::min(text.size(), start + place.column - 1);
}

// The end of the first line: where a finding about the whole file points.
std::size_t firstLineEnd(const std::string& text)
{
    return std::min(text.find_first_of("\r\n"), text.size());
}

std::optional<Repair> repairOf(const Warning& warning, const DocumentVerdict& verdict, const std::optional<QString>& path)
{
    if (warning.code == code::kMisnamedFile && path && !verdict.applicationId.empty()) {
        const QString name = QString::fromStdString(verdict.applicationId) + QStringLiteral(".xml");
        Repair repair;
        repair.title = "Rename the file to " + name.toStdString();
        repair.renameTo = QFileInfo(*path).dir().filePath(name);
        return repair;
    }
    return std::nullopt;
}

BufferVerdict findingsOf(const DocumentVerdict& verdict, const std::string& text, const std::optional<QString>& path)
{
    BufferVerdict result;
    result.taken = verdict.result == Oskaval::SUCCESS;
    if (!result.taken) {
        Finding refusal;
        refusal.code = verdict.code;
        refusal.error = true;
        refusal.message = verdict.message;
        if (verdict.place) {
            refusal.from = std::min(verdict.place->offset, text.size());
            refusal.to = extentAt(text, refusal.from);
        } else {
            refusal.to = firstLineEnd(text);
        }
        result.findings.push_back(std::move(refusal));
    }
    for (const Warning& warning : verdict.warnings) {
        Finding finding;
        finding.code = warning.code;
        finding.message = warning.message;
        if (warning.place) {
            finding.from = offsetOfPlace(text, *warning.place);
            finding.to = extentAt(text, finding.from);
        } else {
            finding.to = firstLineEnd(text);
        }
        finding.repair = repairOf(warning, verdict, path);
        result.findings.push_back(std::move(finding));
    }
    std::stable_sort(result.findings.begin(), result.findings.end(),
                     [](const Finding& a, const Finding& b) { return a.from < b.from; });
    return result;
}

}  // namespace

std::optional<QString> updateFolderAbove(const QString& path)
{
    QDir folder = QFileInfo(QDir::cleanPath(QFileInfo(path).absoluteFilePath())).dir();
    for (;;) {
        if (folder.dirName() == QLatin1String("updateinfo"))
            return folder.path();
        if (folder.isRoot() || !folder.cdUp())
            return std::nullopt;
    }
}

BufferVerdict judgeBuffer(const std::string& text, const std::optional<QString>& path, const std::atomic<bool>* cancel)
{
    DocumentVerdict verdict = checkText(path ? *path : QString::fromLatin1(kStandardInputName), text);
    const WalkRule walkRule;
    addDocumentWarnings(verdict, path ? *path : QStringLiteral("-"), path ? &walkRule : nullptr);
    bool complete = true;
    if (path && verdict.result == Oskaval::SUCCESS)
        if (const std::optional<QString> folder = updateFolderAbove(*path))
            complete = addCatalogueWarnings(verdict, *path, *folder, cancel);
    placeWarnings(verdict);
    BufferVerdict result = findingsOf(verdict, text, path);
    result.cancelled = !complete;
    return result;
}

}  // namespace oskaval::tool::lsp
