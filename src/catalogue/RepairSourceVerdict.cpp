// faultsOf() from the engine's verdict on the bytes: its faults, each with
// its place and repair, and the repair of a name that does not carry the
// document's ApplicationId.
#include "RepairSource.h"

#include "DocumentWarnings.h"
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
    if (!verdict.record) {
        for (const Fault& fault : verdict.faults)
            faults.faults.push_back(repairableOf(fault));
        return faults;
    }
    faults.taken = true;
    faults.applicationId = verdict.record->applicationId;
    faults.versionNumber = verdict.record->versionNumber;
    // The warning carries its rename where the identifier can begin a name.
    if (std::optional<Warning> misnamed = misnamedWarning(verdict))
        faults.faults.push_back(repairableOf(*misnamed));
    return faults;
}

}  // namespace oskaval
