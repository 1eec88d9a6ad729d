// oskaval list: every offering, in the catalogue's order.
#include "Commands.h"

#include "CatalogueOptions.h"
#include "OfferingOutput.h"

#include <Oskaval.h>

namespace oskaval::tool {

Outcome runList(const Invocation& invocation, const std::string& updateFolder)
{
    const std::list<ServiceOfferingEntity> offerings = Singleton<Oskaval>::instance()->getServiceOfferings();
    Outcome outcome;
    outcome.out = invocation.json ? offeringsJson(offerings) : offeringTable(offerings);
    // The note goes to `err`, which leaves `out` with the table or the JSON alone, so a program
    // that parses the JSON does not trip over it.
    outcome.err = missingUpdateFolderNote(updateFolder);
    return outcome;
}

}  // namespace oskaval::tool
