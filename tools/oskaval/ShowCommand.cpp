// oskaval show UUID: the one offering, or why there is none.
#include "Commands.h"

#include "CatalogueOptions.h"
#include "DocumentVerdict.h"
#include "OfferingOutput.h"
#include "VerdictOutput.h"

#include <Oskaval.h>
#include <UUId.h>

#include <QDirIterator>
#include <QFile>

namespace oskaval::tool {
namespace {

// The documents the lookup considered: the files that the catalogue's walk
// lists, whose names begin with `id` (compared as the catalogue compares).
std::vector<QString> candidates(const std::string& updateFolder, const UUId& id)
{
    std::vector<QString> files;
    QDirIterator walk(QFile::decodeName(QByteArray::fromStdString(updateFolder)), {QStringLiteral("*.xml")},
                      QDir::Files, QDirIterator::FollowSymlinks | QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        const QString file = walk.next();
        const std::string path = QFile::encodeName(file).toStdString();
        // Without a separator find_last_of returns npos, and adding 1 wraps it to 0, so the whole
        // path counts as the name.
        const std::string::size_type nameStart = path.find_last_of("/\\") + 1;
        // substr takes at most 36 characters, the length of an ApplicationId, and simply gives
        // fewer for a shorter name.
        if (id == UUId(path.substr(nameStart, 36)))
            files.push_back(file);
    }
    return files;
}

// Why the lookup of `id` found nothing in `updateFolder`.
std::string whyNotFound(const std::string& updateFolder, const UUId& id)
{
    // This has to come first: a folder that is not there would yield no candidates and be reported
    // as lacking a document of that name.
    const std::string note = missingUpdateFolderNote(updateFolder);
    if (!note.empty())
        return note;
    std::vector<DocumentVerdict> rejected;
    for (const QString& file : candidates(updateFolder, id)) {
        std::string reason;
        // An empty result means the file could not be read, and reason then goes into its entry,
        // so one unreadable file does not stop the others from being explained.
        const std::optional<DocumentText> document = readDocument(file, reason);
        rejected.push_back(document ? explainRejection(file, *document) : unreadable(file, reason));
    }
    // No candidate at all points to the file name, while rejected candidates point to their
    // content, hence two messages.
    if (rejected.empty())
        return "oskaval: no offering " + id.getValue() + ": no document in " + updateFolder +
               " has a file name that begins with it\n";
    return "oskaval: no offering " + id.getValue() + ": no document named for it loads:\n" +
           verdictsText(rejected, "  ");
}

}  // namespace

Outcome runShow(const Invocation& invocation, const std::string& updateFolder)
{
    // first() needs a non-empty list, so the argument has to be present before this is called.
    const UUId id(invocation.arguments.first().toStdString());
    ServiceOfferingEntity offering;
    // The lookup gets only the id; updateFolder serves the explanation below, which fits only if
    // it names the folder the catalogue searches.
    const Oskaval::Error result = Singleton<Oskaval>::instance()->getServiceOfferingEntity(id, offering);
    Outcome outcome;
    if (result == Oskaval::SUCCESS) {
        outcome.out = invocation.json ? offeringJson(offering) : offeringTable({offering});
    } else if (result == Oskaval::UPDATE_PATH_ERROR) {
        outcome.exitStatus = kExitNoUpdateFolder;
        outcome.err = noUpdateFolderMessage() + "\n";
    } else {
        // Every result other than success and UPDATE_PATH_ERROR ends here, and only here are the
        // candidate documents walked and read to find the reason.
        outcome.exitStatus = kExitNotFound;
        outcome.err = whyNotFound(updateFolder, id);
    }
    return outcome;
}

}  // namespace oskaval::tool
