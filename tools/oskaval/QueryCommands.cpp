// list and show, through the engine's walk and lookup.
#include "QueryCommands.h"

#include "Escaping.h"
#include "ExitStatus.h"
#include "PointedCatalogue.h"
#include "Printing.h"
#include "catalogue/CatalogueWalk.h"
#include "catalogue/ErrorLine.h"
#include "catalogue/PathNames.h"
#include "catalogue/Verdict.h"

#include <UUId.h>

#include <list>
#include <optional>
#include <string>
#include <vector>

namespace oskaval::tool {
namespace {

// Why no document named for `id` loads, for show's message.
std::string whyNotFound(const std::string& updateFolder, const UUId& id, const std::vector<DocumentVerdict>& named)
{
    const std::string shownId = escapedText(id.getValue());
    if (named.empty())
        return "oskaval: no offering " + shownId + ": no document in " + escapedSystemText(updateFolder) +
               " has a file name that begins with it\n";
    std::string text = "oskaval: no offering " + shownId + ": no document named for it loads:\n";
    for (const DocumentVerdict& verdict : named)
        text += verdictText(verdict, "  ");
    return text;
}

}  // namespace

int runList(const Invocation& invocation)
{
    const PointedCatalogue folder = pointCatalogue(invocation);
    if (!folder.path) {
        writeErr(folder.error + "\n");
        return folder.status;
    }
    // One walk: the engine's, which judges each document as the library's
    // listing does and says what it passes over. JSON is written as the
    // records come; the table, whose columns fit the widest row, keeps them.
    std::optional<OfferingsJson> json;
    if (invocation.format == Invocation::Format::Json)
        json.emplace();
    std::list<ServiceOfferingEntity> offerings;
    std::size_t refused = 0;
    // Hidden folders stay unread: a listing takes nothing from them.
    CatalogueWalk walk(fileNameOf(*folder.path), HiddenFolders::LEAVE_UNREAD);
    EntryFate fate;
    ServiceOfferingEntity record;
    while (walk.next(fate, record)) {
        if (fate.fate() == Fate::Taken) {
            if (json)
                json->add(record);
            else
                offerings.push_back(record);
        } else if (fate.fate() == Fate::Refused) {
            ++refused;
            // What the library logs of such a document, as the tool's note.
            if (fate.load.isReadFailure())
                writeErr(libraryNote(cannotOpenErrorLine(narrowPathOf(fate.entry.path))));
        } else if (fate.entry.isWalkFailure()) {
            writeErr(walkFailureNote(fate.entry));
        }
    }
    if (json)
        json->finish();
    else
        writeOut(offeringTable(offerings));
    if (refused > 0) {
        writeErr("oskaval: " + std::to_string(refused) + (refused == 1 ? " document" : " documents") + " below " +
                 escapedSystemText(*folder.path) + (refused == 1 ? " was" : " were") + " not taken; '" +
                 escapedText(checkCommandFor(invocation)) + "' says why\n");
    }
    return 0;
}

int runShow(const Invocation& invocation)
{
    const PointedCatalogue folder = pointCatalogue(invocation);
    if (!folder.path) {
        writeErr(folder.error + "\n");
        return folder.status;
    }
    const UUId id(invocation.arguments.first().toStdString());
    // The engine's lookup: the candidates in walk order, up to the winner.
    CatalogueLookup lookup(fileNameOf(*folder.path), id);
    std::vector<DocumentVerdict> named;
    EntryFate fate;
    ServiceOfferingEntity record;
    while (lookup.next(fate, record)) {
        if (fate.entry.isWalkFailure()) {
            writeErr(walkFailureNote(fate.entry));
        } else if (fate.fate() == Fate::Taken) {
            writeOut(invocation.format == Invocation::Format::Json ? offeringJson(record) : offeringTable({record}));
            return 0;
        } else {
            named.push_back(verdictOf(fate, record, QByteArray::fromStdString(*folder.path)));
        }
    }
    writeErr(whyNotFound(*folder.path, id, named));
    if (invocation.format == Invocation::Format::Json)
        writeOut(notFoundJson(id.getValue(), named));
    return kExitNotFound;
}

}  // namespace oskaval::tool
