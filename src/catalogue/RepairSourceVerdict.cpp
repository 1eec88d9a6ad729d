// faultsOf() from the engine's verdict on the bytes: its faults, each with
// its place and repair, and the repair of a name that does not carry the
// document's ApplicationId.
#include "RepairSource.h"

#include "DocumentWarnings.h"
#include "UuidText.h"
#include "Verdict.h"

namespace oskaval {
namespace {

RepairableFault repairableOf(const Fault& fault)
{
    RepairableFault repairable;
    repairable.code = fault.code;
    repairable.message = fault.message;
    repairable.offset = fault.place ? fault.place->offset : 0;
    if (fault.repair) {
        repairable.edits = fault.repair->edits;
        if (!fault.repair->renameTo.empty())
            repairable.rename = QByteArray::fromStdString(fault.repair->renameTo);
    }
    return repairable;
}

}  // namespace

DocumentFaults faultsOf(const QByteArray& bytes, const QString& fileName)
{
    DocumentFaults faults;
    const DocumentVerdict verdict = checkBytes(fileName, bytes.toStdString());
    if (verdict.result != Oskaval::SUCCESS) {
        for (const Fault& fault : verdict.faults)
            faults.faults.push_back(repairableOf(fault));
        return faults;
    }
    faults.taken = true;
    faults.applicationId = verdict.applicationId;
    faults.versionNumber = verdict.versionNumber;
    if (std::optional<Warning> misnamed = misnamedWarning(verdict)) {
        RepairableFault repairable = repairableOf(*misnamed);
        // Until the warning carries its rename: the name the lookup finds,
        // for an identifier that a file name holds as it is.
        if (!repairable.isFixable() && isUuidText(verdict.applicationId))
            repairable.rename = QByteArray::fromStdString(verdict.applicationId + ".xml");
        faults.faults.push_back(std::move(repairable));
    }
    return faults;
}

}  // namespace oskaval
