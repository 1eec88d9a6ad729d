// faultsOf() from the catalogue's loading and the explainer's first fault:
// a document's repairs come one round at a time, and only the faults whose
// repair cannot touch a value have one (a byte-order mark before the text,
// a file name that does not carry the ApplicationId).
#include "RepairSource.h"

#include "Codes.h"
#include "DocumentText.h"
#include "ShapeExplainer.h"
#include "UuidText.h"
#include "catalogue/DocumentLoad.h"
#include "catalogue/Identifier.h"

#include <ServiceOfferingEntity.h>
#include <UUId.h>

#include <cstring>

namespace oskaval::tool {

DocumentFaults faultsOf(const QByteArray& bytes, const QString& fileName)
{
    DocumentFaults faults;
    ServiceOfferingEntity record;
    const DocumentLoad load = loadDocumentBytes(bytes, record);
    if (load.isLoaded()) {
        faults.taken = true;
        faults.applicationId = record.getApplicationID().getValue();
        faults.versionNumber = record.getVersionNumber();
        // Only an identifier that a file name can hold as it is.
        if (!LookupRule::offers(fileName, UUId(faults.applicationId)) && isUuidText(faults.applicationId)) {
            RepairableFault misnamed;
            misnamed.code = code::kMisnamedFile;
            misnamed.message = "the file name does not begin with the ApplicationId";
            misnamed.rename = QByteArray::fromStdString(faults.applicationId + ".xml");
            faults.faults.push_back(std::move(misnamed));
        }
        return faults;
    }
    RepairableFault fault;
    if (load.status == DocumentLoad::SHAPE_MISMATCH) {
        const ShapeFinding finding = explainDocument(DocumentText(bytes.toStdString()));
        fault.code = finding.code;
        fault.message = finding.message;
        fault.offset = finding.offset;
        if (finding.code == code::kByteOrderMark)
            fault.edits.push_back(ByteEdit{finding.offset, std::strlen(kUtf8ByteOrderMark), std::string()});
    } else {
        fault.code = load.status == DocumentLoad::NOT_WELL_FORMED ? "not-well-formed" : "not-bindable";
        fault.message = load.description;
        fault.offset = load.offset.value_or(0);
    }
    faults.faults.push_back(std::move(fault));
    return faults;
}

}  // namespace oskaval::tool
