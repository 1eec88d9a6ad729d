#include "Fix.h"

#include "Escaping.h"
#include "ExitStatus.h"
#include "Printing.h"
#include "ProjectFile.h"
#include "SafeWrite.h"
#include "UnifiedDiff.h"
#include "WarningRules.h"
#include "WriteQueue.h"
#include "catalogue/DocumentFile.h"
#include "catalogue/DocumentText.h"
#include "catalogue/EntryWalk.h"
#include "catalogue/Faults.h"
#include "catalogue/FileNames.h"
#include "catalogue/FixPlan.h"
#include "catalogue/PathNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <deque>
#include <future>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace oskaval::tool {
namespace {

// One document to fix: its path, and the folder it must lie in.
struct Target {
    QByteArray systemPath;  // as the walk or the user named it
    GivenFolder& folder;    // the folder given: the update folder, a DIR, or the folder a FILE is named in
    bool given = false;     // a FILE of the command line
    std::string name;       // as check names it: the walk's path, or the FILE as given (system bytes)
};

struct Tally {
    std::size_t seen = 0;
    std::size_t fixed = 0;
    std::size_t taken = 0;
    std::size_t needAuthor = 0;
    std::size_t notWritten = 0;
    bool missingFile = false;
};

std::string bareName(const QByteArray& systemPath)
{
    const int separator = systemPath.lastIndexOf('/');
    return systemPath.mid(separator + 1).toStdString();
}

// A path as a patch names it: "/"-separated and relative to the working
// folder where it lies below it, as git apply wants it.
std::string patchPath(const QByteArray& systemPath)
{
    const QString path = QFile::decodeName(systemPath);
    const QString relative = QDir::current().relativeFilePath(path);
    const QString shown = relative.startsWith(QLatin1String("../")) || QDir::isAbsolutePath(relative) ? path : relative;
    return QFile::encodeName(QDir::fromNativeSeparators(shown)).toStdString();
}

// Writes run ahead of the reports by at most this many documents, and this
// many bytes of them: enough for the writers of several folders at once.
constexpr std::size_t kWritesAhead = 1024;
constexpr std::size_t kBytesAhead = std::size_t(64) << 20;

class Fixer {
public:
    explicit Fixer(const Invocation& invocation)
        : m_diff(invocation.diff), m_rules{invocation.ignored, {}, invocation.pathIgnores}
    {
        if (!m_diff)
            m_writes.emplace(std::min(4u, std::max(1u, std::thread::hardware_concurrency())));
    }

    void fix(const Target& target);
    void walkFailed(const WalkEntry& entry)
    {
        ++m_tally.needAuthor;
        say(escapedSystemText(entry.pathDecodable ? narrowPathOf(entry.path) : entry.systemPath.toStdString()) +
            ": not fixed: " +
            (entry.fate == Fate::NotRead ? "the folder cannot be read: " : "the entry cannot be examined: ") +
            escapedSystemText(entry.reason) + " [" + codeName(*passedOverFault(entry.fate)) + "]\n");
    }
    int finish();

private:
    // A document's report: its text, or the write whose outcome words it.
    struct Report {
        std::string text;
        std::optional<std::future<WriteOutcome>> write;
        std::string shown;
        std::string fixed;      // what a write that succeeds says
        std::size_t bytes = 0;  // the bytes it writes
    };

    // Reports go where the patch is not: standard error with --diff.
    void print(const std::string& text) const { m_diff ? writeErr(text) : writeOut(text); }
    // Says `text` in the documents' order: after every write still waited for.
    void say(const std::string& text)
    {
        if (m_reports.empty())
            print(text);
        else
            m_reports.push_back(Report{text, std::nullopt, std::string(), std::string(), 0});
    }
    // Prints the reports in order until `keep` are left, waiting for their writes.
    void settle(std::size_t keep);
    void needsAuthor(const std::string& shown, const QByteArray& bytes, const FixPlan& plan);

    // Leaves out of `plan` the repairs of the warnings that the run ignores
    // for the document `target`.
    void leaveIgnored(const Target& target, FixPlan& plan) const;

    bool m_diff;
    WarningRules m_rules;  // --ignore, [check] ignore, [path:GLOB] ignore
    Tally m_tally;
    std::deque<Report> m_reports;
    std::size_t m_bytesAhead = 0;        // of the writes in m_reports
    std::optional<WriteQueue> m_writes;  // declared last: its threads end before the reports go
};

void Fixer::settle(std::size_t keep)
{
    while (m_reports.size() > keep) {
        Report report = std::move(m_reports.front());
        m_reports.pop_front();
        m_bytesAhead -= report.bytes;
        if (!report.write) {
            print(report.text);
            continue;
        }
        const WriteOutcome written = report.write->get();
        if (written.isWritten()) {
            ++m_tally.fixed;
            print(report.fixed);
        } else {
            ++m_tally.notWritten;
            print(report.shown + ": not written: " + escapedSystemText(written.reason) + "\n");
        }
    }
}

void Fixer::needsAuthor(const std::string& shown, const QByteArray& bytes, const FixPlan& plan)
{
    ++m_tally.needAuthor;
    std::string text;
    const DocumentText document(plan.remaining.empty() ? std::string() : bytes.toStdString());
    for (const RepairableFault& fault : plan.remaining) {
        const DocumentText::Place place = document.placeInFile(fault.offset);
        text += shown + ":" + std::to_string(place.line) + ":" + std::to_string(place.column) +
                ": needs its author: " + escapedText(fault.message) + " [" + codeName(fault.code) + "]\n";
    }
    if (!plan.why.empty())
        text += shown + ": not fixed: " + escapedText(plan.why) + "\n";
    if (!plan.repaired.empty()) {
        std::string codes;
        for (const FaultCode code : plan.repaired)
            codes += (codes.empty() ? "" : ", ") + std::string(codeName(code));
        text += shown + ": nothing written; its repairs (" + codes + ") wait for " +
                (plan.remaining.size() > 1 ? "the faults above" : "the fault above") + "\n";
    }
    say(text);
}

void Fixer::leaveIgnored(const Target& target, FixPlan& plan) const
{
    // A name is the one repair of a warning: what check is told not to
    // mention, fix leaves as it is. The rest of the plan stands, as the
    // catalogue takes a document whatever its name.
    if (plan.outcome != FixPlan::FIXED || !plan.rename ||
        !m_rules.ignores(QFile::decodeName(QByteArray::fromStdString(target.name)), FaultCode::MisnamedFile))
        return;
    plan.rename.reset();
    plan.repaired.erase(std::remove(plan.repaired.begin(), plan.repaired.end(), FaultCode::MisnamedFile),
                        plan.repaired.end());
    if (plan.edits.empty())
        plan.outcome = FixPlan::TAKEN_AS_IS;
}

void Fixer::fix(const Target& target)
{
    ++m_tally.seen;
    const std::string shown = escapedSystemText(target.name);
    const HeldDocument held = target.folder.hold(target.systemPath);
    if (held.status == HeldDocument::NOT_HELD) {
        if (target.given)
            m_tally.missingFile = true;
        ++m_tally.needAuthor;
        say(shown + ": not fixed: " + escapedSystemText(held.reason) + " [" + codeName(FaultCode::CannotOpen) + "]\n");
        return;
    }
    const QString name = QFile::decodeName(QByteArray::fromStdString(bareName(target.systemPath)));
    if (held.status == HeldDocument::OUTSIDE) {
        // Judged where it lies, and left alone unless it needs nothing.
        const DocumentFile read = readDocumentFile(target.systemPath, DocumentReadMode::Bytes);
        FixPlan plan = planFix(read.content, name);
        leaveIgnored(target, plan);
        if (read.isRead() && plan.outcome == FixPlan::TAKEN_AS_IS) {
            ++m_tally.taken;
            return;
        }
        ++m_tally.needAuthor;
        say(shown + ": not fixed: " + held.reason + "; fix it where it lies\n");
        return;
    }
    FixPlan plan = planFix(held.bytes, name);
    leaveIgnored(target, plan);
    if (plan.outcome == FixPlan::TAKEN_AS_IS) {
        ++m_tally.taken;
        return;
    }
    if (plan.outcome == FixPlan::NEEDS_AUTHOR) {
        needsAuthor(shown, held.bytes, plan);
        return;
    }
    // A link is renamed by its author: the catalogue sees the link's name.
    const bool throughLink = held.name.toStdString() != bareName(target.systemPath);
    if (plan.rename && throughLink) {
        FixPlan refused = plan;
        refused.why = "the file name does not carry its ApplicationId, and it is a link: rename the link to " +
                      plan.rename->toStdString();
        refused.repaired.clear();
        needsAuthor(shown, held.bytes, refused);
        return;
    }
    std::string codes;
    for (const FaultCode code : plan.repaired)
        codes += (codes.empty() ? "" : ", ") + std::string(codeName(code));
    const std::string renamedTo = plan.rename ? "; renamed to " + escapedSystemText(plan.rename->toStdString())
                                              : std::string();
    if (m_diff) {
        const QByteArray oldPath = target.systemPath;
        QByteArray newPath = oldPath;
        if (plan.rename)
            newPath = oldPath.left(oldPath.lastIndexOf('/') + 1) + *plan.rename;
        writeOut(unifiedDiff(patchPath(oldPath), patchPath(newPath), held.bytes, plan.edits));
        ++m_tally.fixed;
        return;
    }
    m_bytesAhead += static_cast<std::size_t>(plan.fixed.size());
    m_reports.push_back(Report{std::string(), m_writes->push(held, plan.fixed, plan.rename), shown,
                               shown + ": fixed: " + codes + renamedTo + "\n",
                               static_cast<std::size_t>(plan.fixed.size())});
    settle(m_bytesAhead > kBytesAhead ? 0 : kWritesAhead);
}

int Fixer::finish()
{
    settle(0);
    const Tally& t = m_tally;
    const auto documents = [](std::size_t n) { return std::to_string(n) + (n == 1 ? " document" : " documents"); };
    say(documents(t.seen) + " seen: " + std::to_string(t.fixed) + (m_diff ? " to fix" : " fixed") + ", " +
        std::to_string(t.taken) + " taken as they were, " + std::to_string(t.needAuthor) + " for the author" +
        (t.notWritten > 0 ? ", " + std::to_string(t.notWritten) + " not written" : std::string()) + "\n");
    if (t.notWritten > 0)
        return kExitCannotWrite;
    if (t.missingFile)
        return kExitNoInput;
    return t.needAuthor > 0 ? 2 : 0;
}

// Fixes every document the walk of `folder` meets, and names each failure of
// the walk.
void fixBelow(Fixer& fixer, const QByteArray& folder)
{
    EntryWalk walk(folder);
    GivenFolder given(folder);
    WalkEntry entry;
    while (walk.next(entry)) {
        // Named as check names it: as the queries' walk spells the path
        // (on Windows with "/"), or by its bytes where that cannot hold it.
        if (entry.fate == Fate::Document)
            fixer.fix(Target{entry.systemPath, given, false,
                             entry.pathDecodable ? narrowPathOf(entry.path) : entry.systemPath.toStdString()});
        else if (entry.isWalkFailure())
            fixer.walkFailed(entry);
    }
}

}  // namespace

int runFix(const Invocation& invocation, const std::optional<std::string>& updateFolder)
{
    Fixer fixer(invocation);
    if (invocation.arguments.isEmpty()) {
        QByteArray folder = QByteArray::fromStdString(*updateFolder);
        while (folder.size() > 1 && folder.endsWith('/'))
            folder.chop(1);
        fixBelow(fixer, folder);
        return fixer.finish();
    }
    for (const QString& argument : invocation.arguments) {
        const QByteArray path = systemFileName(argument);
        if (namesFolder(argument)) {
            fixBelow(fixer, path);
        } else {
            GivenFolder folder(folderNamedIn(path));
            fixer.fix(Target{path, folder, true, path.toStdString()});
        }
    }
    return fixer.finish();
}

}  // namespace oskaval::tool
