// The order of fix's writes, and every decision in them; the system's own
// steps are in SafeWritePosix.cpp and SafeWriteWindows.cpp.
//
// A batch goes in four passes, so that its flushes are shared: every new
// file is written; the new files are put on the disk (together, or each as
// it was written); each is renamed into place, if its document is still as
// it was read; each folder touched is flushed once. A new file reaches the
// disk before any rename names it, so a rename that reaches the disk first
// cannot leave an empty or torn document after a crash. (The cost: a flush
// of each file and folder before each rename made fix of 10,000 documents
// some fifteen times a check of them; see bench/README.md.)
#include "SafeWrite.h"

#include "SafeWriteSteps.h"

#include <map>
#include <utility>

namespace oskaval::tool {
namespace {

using write_steps::Step;

const char kNothingWritten[] = "; nothing was written";

WriteOutcome outcome(WriteOutcome::Status status, std::string reason)
{
    return WriteOutcome{status, std::move(reason)};
}

WriteOutcome changed()
{
    return outcome(WriteOutcome::CHANGED, std::string("it changed since it was read") + kNothingWritten);
}

WriteOutcome nameTaken()
{
    return outcome(WriteOutcome::EXISTS, std::string("another file holds the new name already") + kNothingWritten);
}

// One write of a batch on its way.
struct Pending {
    enum Stage {
        SETTLED,      // `outcome` is its last word
        RENAME_ONLY,  // the bytes stay; the document takes its new name
        NEW_FILE      // `newFile` holds the new bytes, still to be put in place
    };
    Stage stage = SETTLED;
    bool renamed = false;  // it takes a new name
    QByteArray newFile;
    WriteOutcome outcome{WriteOutcome::WRITTEN, std::string()};
};

// A folder's key: the folder held open where the system has one, its
// resolved path otherwise.
std::pair<const void*, QByteArray> folderOf(const HeldDocument& held)
{
    return held.handle ? std::make_pair(static_cast<const void*>(held.handle.get()), QByteArray())
                       : std::make_pair(static_cast<const void*>(nullptr), held.realFolder);
}

// Puts one write whose new file (if any) is on the disk in place, if its
// document is still as it was read.
void putInPlace(const Replacement& write, Pending& pending)
{
    const HeldDocument& held = write.held;
    const auto giveUp = [&](WriteOutcome written) {
        if (pending.stage == Pending::NEW_FILE)
            write_steps::removeName(held, pending.newFile);
        pending.stage = Pending::SETTLED;
        pending.outcome = std::move(written);
    };
    if (!write_steps::isUnchanged(held))
        return giveUp(changed());
    if (pending.stage == Pending::RENAME_ONLY) {
        const Step step = write_steps::renameDocument(held, *write.newName);
        if (step.status == Step::NAME_TAKEN)
            return giveUp(nameTaken());
        if (!step.isDone())
            return giveUp(outcome(WriteOutcome::FAILED, "it cannot be renamed: " + step.reason));
        pending.stage = Pending::SETTLED;
        return;
    }
    const Step step = write_steps::placeNewFile(held, pending.newFile, pending.renamed ? write.newName : std::nullopt);
    if (step.status == Step::NAME_TAKEN)
        return giveUp(nameTaken());
    if (!step.isDone())
        return giveUp(outcome(WriteOutcome::FAILED, std::string(pending.renamed ? "the new file cannot be named: "
                                                                                : "the new file cannot be put in "
                                                                                  "its place: ") +
                                                        step.reason));
    pending.stage = Pending::SETTLED;
    if (pending.renamed) {
        const Step removed = write_steps::removeName(held, held.name);
        if (!removed.isDone()) {
            // Under both names the document would be bound twice: the new
            // name goes again, and the document stays as it was.
            write_steps::removeName(held, *write.newName);
            pending.outcome = outcome(WriteOutcome::FAILED, "the old name cannot be taken away: " + removed.reason);
        }
    }
}

}  // namespace

bool FileStamp::operator==(const FileStamp& other) const
{
    return device == other.device && inode == other.inode && size == other.size && modifiedNs == other.modifiedNs &&
           changedNs == other.changedNs && mode == other.mode;
}

HeldDocument holdDocument(const QByteArray& systemPath, const QByteArray& systemFolder)
{
    return GivenFolder(systemFolder).hold(systemPath);
}

std::vector<WriteOutcome> replaceDocuments(const std::vector<Replacement>& batch)
{
    std::vector<Pending> pending(batch.size());
    const bool together = write_steps::flushesTogether();

    // Every new file written, and each write's way decided.
    std::vector<write_steps::NewFileOf> unflushed;
    std::size_t unflushedBytes = 0;
    for (std::size_t i = 0; i < batch.size(); ++i) {
        const Replacement& write = batch[i];
        Pending& p = pending[i];
        if (write.held.status != HeldDocument::HELD) {
            p.outcome = outcome(WriteOutcome::FAILED, std::string("it was not read whole") + kNothingWritten);
            continue;
        }
        p.renamed = write.newName && !write_steps::sameName(*write.newName, write.held.name);
        if (p.renamed && write_steps::isNameTaken(write.held, *write.newName)) {
            p.outcome = nameTaken();
            continue;
        }
        if (write.bytes == write.held.bytes) {
            p.stage = p.renamed ? Pending::RENAME_ONLY : Pending::SETTLED;
            continue;
        }
        const Step step = write_steps::writeNewFile(write.held, write.bytes, !together, p.newFile);
        if (!step.isDone()) {
            p.outcome = outcome(WriteOutcome::FAILED,
                                std::string(p.newFile.isEmpty() ? "no new file can be made beside it: "
                                                                : "the new file cannot be written: ") +
                                    step.reason);
            continue;
        }
        p.stage = Pending::NEW_FILE;
        unflushed.push_back(write_steps::NewFileOf{&write.held, p.newFile});
        unflushedBytes += static_cast<std::size_t>(write.bytes.size());
    }

    // The new files on the disk before any rename names one.
    if (together && !unflushed.empty()) {
        const Step flushed = write_steps::flushNewFiles(unflushed, unflushedBytes);
        if (!flushed.isDone())
            for (std::size_t i = 0; i < batch.size(); ++i)
                if (pending[i].stage == Pending::NEW_FILE) {
                    write_steps::removeName(batch[i].held, pending[i].newFile);
                    pending[i].stage = Pending::SETTLED;
                    pending[i].outcome = outcome(WriteOutcome::FAILED, "the new file cannot be flushed to the disk: " +
                                                                           flushed.reason + kNothingWritten);
                }
    }

    // Each in place, and its folder noted.
    std::map<std::pair<const void*, QByteArray>, std::vector<std::size_t>> touched;
    for (std::size_t i = 0; i < batch.size(); ++i) {
        if (pending[i].stage == Pending::SETTLED)
            continue;
        putInPlace(batch[i], pending[i]);
        if (pending[i].outcome.isWritten())
            touched[folderOf(batch[i].held)].push_back(i);
    }

    // Each folder once, after its last rename.
    for (const auto& [folder, writes] : touched) {
        const Step flushed = write_steps::flushFolder(batch[writes.front()].held);
        if (!flushed.isDone())
            for (const std::size_t i : writes)
                pending[i].outcome = outcome(WriteOutcome::FAILED,
                                             "it is in place, but its folder cannot be flushed to the disk: " +
                                                 flushed.reason);
    }

    std::vector<WriteOutcome> outcomes;
    outcomes.reserve(batch.size());
    for (Pending& p : pending)
        outcomes.push_back(std::move(p.outcome));
    return outcomes;
}

WriteOutcome replaceDocument(const HeldDocument& held, const QByteArray& bytes,
                             const std::optional<QByteArray>& newName)
{
    return replaceDocuments({Replacement{held, bytes, newName}}).front();
}

}  // namespace oskaval::tool
