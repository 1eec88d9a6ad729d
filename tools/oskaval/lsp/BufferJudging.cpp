// A buffer judged as check judges its file, and the verdict turned into
// findings on byte ranges.
#include "BufferJudging.h"

#include "Positions.h"

#include "BoundIdentifiers.h"
#include "ProjectFile.h"
#include "WarningRules.h"
#include "catalogue/CatalogueWalk.h"
#include "catalogue/DocumentWarnings.h"
#include "catalogue/EntryWalk.h"
#include "catalogue/Faults.h"
#include "catalogue/FileIdentity.h"
#include "catalogue/FileNames.h"
#include "catalogue/FileVerdict.h"
#include "catalogue/PathNames.h"
#include "catalogue/UpdateFolder.h"
#include "catalogue/Verdict.h"
#include "catalogue/WalkRule.h"

#include <QDateTime>
#include <QFileInfo>

#include <algorithm>
#include <cctype>
#include <utility>

namespace oskaval::tool::lsp {

namespace {

bool isCancelled(const std::atomic<bool>* cancel) { return cancel && cancel->load(std::memory_order_relaxed); }

// Adds the warning that the buffer binds an ApplicationId that a document
// of the catalogue binds too: the catalogue's documents in walk order,
// judged as its walk judges them, with the buffer after them in place of
// its own file, as check judges a text given as that file. Returns false
// when `cancel` stopped it.
bool addCatalogueWarnings(DocumentVerdict& verdict, const QString& path, const QString& folder,
                          const std::atomic<bool>* cancel, CatalogueMemo* memo)
{
    const QByteArray systemFolder = systemFileName(folder);
    // The buffer's own file is left out.
    FileIdentities self;
    self.add(path);
    std::vector<WalkEntry> documents;
    std::vector<QString> files;
    for (WalkEntry& entry : walkEntries(systemFolder))
        if (entry.fate == Fate::Document && !self.contains(entry)) {
            files.push_back(entry.path);
            documents.push_back(std::move(entry));
        }
    files.push_back(path);
    BoundIdentifiers bound(files);
    std::map<QByteArray, CatalogueMemo::Kept> kept;
    std::map<QByteArray, CatalogueMemo::Kept>* const before = memo ? &memo->of(folder) : nullptr;
    for (std::size_t i = 0; i < documents.size(); ++i) {
        if (isCancelled(cancel)) {
            // What was met so far stays known; the rest is judged next time.
            if (before)
                *before = std::move(kept);
            return false;
        }
        if (!before) {
            ServiceOfferingEntity record;
            EntryFate fate = judgeEntry(std::move(documents[i]), record);
            bound.record(i, verdictOf(std::move(fate), record, systemFolder));
            continue;
        }
        const QFileInfo info(documents[i].path);
        const qint64 size = info.size();
        const qint64 modified = info.lastModified().toMSecsSinceEpoch();
        const QByteArray key = documents[i].systemPath;
        const auto found = before->find(key);
        if (found != before->end() && found->second.size == size && found->second.modified == modified) {
            bound.record(i, found->second.verdict);
            kept.emplace(key, std::move(found->second));
            continue;
        }
        ServiceOfferingEntity record;
        EntryFate fate = judgeEntry(std::move(documents[i]), record);
        CatalogueMemo::Kept& one = kept[key];
        one.size = size;
        one.modified = modified;
        one.verdict = verdictOf(std::move(fate), record, systemFolder);
        bound.record(i, one.verdict);
    }
    if (before)
        *before = std::move(kept);
    if (std::optional<BoundIdentifiers::Bound> duplicate = bound.record(documents.size(), verdict)) {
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
std::size_t firstLineEnd(const std::string& text) { return std::min(findLineBreak(text, 0), text.size()); }

Finding findingOf(const Fault& fault, bool error, const std::string& text)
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
    finding.repair = fault.repair;
    return finding;
}

BufferVerdict findingsOf(const DocumentVerdict& verdict, const std::string& text)
{
    BufferVerdict result;
    result.taken = verdict.record.has_value();
    // A refusal always has its faults (Verdict.h).
    for (const Fault& fault : verdict.faults)
        result.findings.push_back(findingOf(fault, true, text));
    for (const Warning& warning : verdict.warnings)
        result.findings.push_back(findingOf(warning, warning.error, text));
    return result;
}

}  // namespace

BufferVerdict judgeBuffer(const std::string& text, const std::optional<QString>& path, const std::atomic<bool>* cancel,
                          CatalogueMemo* memo)
{
    if (!path) {
        DocumentVerdict verdict = checkBytes(QString::fromLatin1(kStandardInputName), text);
        addDocumentWarnings(verdict, QStringLiteral("-"), nullptr);
        placeWarnings(verdict);
        return findingsOf(verdict, text);
    }
    const WalkRule walkRule;
    DocumentVerdict verdict = judgeTextAsFile(text, *path, walkRule);
    // The project's file, where the buffer's folder or one above it has
    // one, names the catalogue and its rules; a file that cannot be used
    // is said, and the buffer judged without it.
    std::optional<ProjectSettings> project;
    std::optional<Finding> projectFault;
    if (const std::optional<QString> file = findProjectFile(QFileInfo(*path).absolutePath())) {
        ProjectFile read = readProjectFile(*file);
        if (read.settings) {
            project = std::move(read.settings);
        } else {
            projectFault.emplace();
            projectFault->error = true;
            projectFault->message = read.error;
            projectFault->to = firstLineEnd(text);
        }
    }
    std::optional<QString> folder;
    if (project && project->varPath) {
        // Composed as the catalogue composes it from its VarPath, without
        // the trailing separator, as check walks it.
        std::string value = systemFileName(*project->varPath).toStdString();
        if (appendUpdateFolder(value)) {
            QString name = fileNameOf(value);
            while (name.size() > 1 && name.endsWith(QLatin1Char('/')))
                name.chop(1);
            folder = name;
        }
    } else {
        folder = updateFolderAbove(*path);
    }
    bool complete = true;
    if (folder && verdict.result == Oskaval::SUCCESS)
        complete = addCatalogueWarnings(verdict, *path, *folder, cancel, memo);
    if (project)
        WarningRules{project->ignored, project->errors, project->pathIgnores}.applyTo(verdict);
    placeWarnings(verdict);
    BufferVerdict result = findingsOf(verdict, text);
    if (projectFault)
        result.findings.insert(result.findings.begin(), std::move(*projectFault));
    result.cancelled = !complete;
    return result;
}

}  // namespace oskaval::tool::lsp
