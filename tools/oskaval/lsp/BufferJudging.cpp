// A buffer judged as check judges its file, and the verdict turned into
// findings on byte ranges.
#include "BufferJudging.h"

#include "BoundIdentifiers.h"
#include "catalogue/CatalogueWalk.h"
#include "catalogue/DocumentWarnings.h"
#include "catalogue/EntryWalk.h"
#include "catalogue/Faults.h"
#include "catalogue/FileNames.h"
#include "catalogue/FileVerdict.h"
#include "catalogue/Verdict.h"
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
        EntryFate fate = judgeEntry(std::move(documents[i]), record);
        bound.record(i, verdictOf(std::move(fate), record, systemFolder));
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

// The end of the first line: where a finding about the whole file points.
std::size_t firstLineEnd(const std::string& text)
{
    return std::min(text.find_first_of("\r\n"), text.size());
}

// The engine's repair of `fault`; for a misnamed file that carries none,
// the rename its message asks for.
std::optional<Repair> repairOf(const Fault& fault, const DocumentVerdict& verdict)
{
    if (fault.repair)
        return fault.repair;
    if (fault.code == code::kMisnamedFile && !verdict.applicationId.empty()) {
        Repair repair;
        repair.renameTo = verdict.applicationId + ".xml";
        repair.description = "rename the file to " + repair.renameTo;
        return repair;
    }
    return std::nullopt;
}

Finding findingOf(const Fault& fault, bool error, const DocumentVerdict& verdict, const std::string& text)
{
    Finding finding;
    finding.code = fault.code;
    finding.error = error;
    finding.message = fault.message;
    if (fault.place) {
        finding.from = std::min(fault.place->offset, text.size());
        finding.to = extentAt(text, finding.from);
    } else {
        finding.to = firstLineEnd(text);
    }
    finding.repair = repairOf(fault, verdict);
    return finding;
}

BufferVerdict findingsOf(const DocumentVerdict& verdict, const std::string& text)
{
    BufferVerdict result;
    result.taken = verdict.result == Oskaval::SUCCESS;
    for (const Fault& fault : verdict.faults)
        result.findings.push_back(findingOf(fault, true, verdict, text));
    if (!result.taken && verdict.faults.empty()) {
        // A refusal is always a fault; should one come without, its code
        // and message still stand.
        Fault fault;
        fault.code = verdict.code;
        fault.message = verdict.message;
        fault.place = verdict.place;
        result.findings.push_back(findingOf(fault, true, verdict, text));
    }
    for (const Warning& warning : verdict.warnings)
        result.findings.push_back(findingOf(warning, false, verdict, text));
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
    DocumentVerdict verdict = checkBytes(path ? *path : QString::fromLatin1(kStandardInputName), text);
    const WalkRule walkRule;
    addDocumentWarnings(verdict, path ? *path : QStringLiteral("-"), path ? &walkRule : nullptr);
    bool complete = true;
    if (path && verdict.result == Oskaval::SUCCESS)
        if (const std::optional<QString> folder = updateFolderAbove(*path))
            complete = addCatalogueWarnings(verdict, *path, *folder, cancel);
    placeWarnings(verdict);
    BufferVerdict result = findingsOf(verdict, text);
    result.cancelled = !complete;
    return result;
}

}  // namespace oskaval::tool::lsp
