// Judging one document with the catalogue's loading function, and
// explaining a refusal from the bytes that were read.
#include "Verdict.h"

#include "DocumentFaults.h"
#include "DocumentFile.h"
#include "DocumentLoad.h"
#include "Faults.h"
#include "FileNames.h"
#include "Place.h"
#include "StandardInput.h"

#include <QByteArray>

#include <algorithm>
#include <optional>
#include <utility>

namespace oskaval {

const char kStandardInputName[] = "<stdin>";

namespace {

// A refusal with one fault and no place.
DocumentVerdict verdictFor(const QString& file, Oskaval::Error result, FaultCode code, std::string message)
{
    DocumentVerdict verdict;
    verdict.file = file;
    verdict.result = result;
    Fault fault;
    fault.code = code;
    fault.message = std::move(message);
    verdict.faults.push_back(std::move(fault));
    return verdict;
}

// Why a document file could not be read, as check says it.
std::string unreadReason(FaultCode fault, const std::string& reason)
{
    switch (fault) {
    case FaultCode::CannotOpen: return "the file cannot be opened: " + reason;
    case FaultCode::NotRegularFile: return reason + "; the catalogue reads only regular files";
    default: return reason;
    }
}

// The verdict on a file whose reading failed with the read fault `fault`.
DocumentVerdict unread(const QString& file, FaultCode fault, const std::string& reason)
{
    return verdictFor(file, Oskaval::LOAD_FAILED, fault, unreadReason(fault, reason));
}

// The bytes of a long line kept on each side of the fault: more than an
// excerpt shows, however its escapes grow, and never a copy of a whole
// document that is one long line.
constexpr std::size_t kLineWindow = 1024;

void placeFault(Fault& fault, const DocumentText& document, std::size_t fileOffset)
{
    fault.place = filePlaceAt(document, fileOffset);
    const std::size_t lineStart = fileOffset - (fault.place->column - 1);
    const std::size_t from = fault.place->column - 1 > kLineWindow ? fileOffset - kLineWindow : lineStart;
    const std::string& bytes = document.bytes();
    std::size_t to = std::min({bytes.find('\n', from), bytes.size(), fileOffset + kLineWindow});
    fault.lineText = bytes.substr(from, to - from);
    fault.lineText.erase(std::remove(fault.lineText.begin(), fault.lineText.end(), '\r'), fault.lineText.end());
    fault.lineColumn = fileOffset - from + 1 -
                       static_cast<std::size_t>(std::count(
                           bytes.begin() + static_cast<std::ptrdiff_t>(from),
                           bytes.begin() + static_cast<std::ptrdiff_t>(std::min(fileOffset, bytes.size())), '\r'));
}

// Explains why the catalogue refused `document` at `load`'s step: every
// fault, in document order.
DocumentVerdict explainRefusal(const QString& file, const DocumentLoad& load, const DocumentText& document)
{
    DocumentVerdict verdict;
    verdict.file = file;
    verdict.result = load.code();
    for (FoundFault& found : documentFaults(document, load)) {
        Fault fault;
        fault.code = std::move(found.code);
        fault.message = std::move(found.message);
        fault.repair = std::move(found.repair);
        if (found.offset)
            placeFault(fault, document, *found.offset);
        verdict.faults.push_back(std::move(fault));
    }
    if (verdict.faults.empty())  // not met: a refusal has a fault
        verdict.faults.push_back(Fault{*load.fault, load.description});
    return verdict;
}

// What check keeps of a refusal of a document that lies outside the folder
// checked: its result, place and code, and no byte of its text, which may
// be any file the user can read (a token, a password hash); so no repair
// either, which would be made of that text.
void withholdText(DocumentVerdict& verdict)
{
    for (Fault& fault : verdict.faults) {
        fault.lineText.clear();
        fault.lineColumn = 1;
        fault.repair.reset();
        fault.message = std::string("the document's real path lies outside the folder being checked, so none of "
                                    "its text is shown; 'oskaval explain ") +
                        codeName(fault.code) + "' says what the code means";
    }
    verdict.textWithheld = true;
}

DocumentVerdict taken(const QString& file, const DocumentLoad& load, const ServiceOfferingEntity& record,
                      std::string_view bytes)
{
    DocumentVerdict verdict;
    verdict.file = file;
    verdict.result = Oskaval::SUCCESS;
    verdict.record = TakenRecord{record.getApplicationID().getValue(), record.getVersionNumber(),
                                 load.ignoresTextAfterNul, documentPlaces(bytes)};
    return verdict;
}

// The verdict on a load of `bytes`, the file's content as it was read; a
// refusal's text is withheld unless `shown()` (asked only of a refusal: it
// may resolve real paths).
template <typename Shown>
DocumentVerdict verdictOfLoad(const QString& file, const DocumentLoad& load, const ServiceOfferingEntity& record,
                              std::string bytes, const Shown& shown)
{
    if (load.isLoaded())
        return taken(file, load, record, bytes);
    if (load.isReadFailure())
        return unread(file, *load.fault, load.description);
    DocumentVerdict verdict = explainRefusal(file, load, DocumentText(std::move(bytes)));
    if (!shown())
        withholdText(verdict);
    return verdict;
}

// Judges `bytes`, read, as the catalogue judges a file holding them: the
// catalogue reads them where they lie, and a refusal is explained from them.
template <typename Shown>
DocumentVerdict judgeBytes(const QString& name, std::string bytes, const Shown& shown)
{
    ServiceOfferingEntity record;
    const DocumentLoad load = loadDocumentBytes(QByteArray::fromRawData(bytes.data(), static_cast<int>(bytes.size())),
                                                record);
    return verdictOfLoad(name, load, record, std::move(bytes), shown);
}

DocumentVerdict checkStandardInput(const QString& name)
{
    StandardInput input = readStandardInput();
    if (!input.failure.empty())
        return verdictFor(name, Oskaval::LOAD_FAILED, input.failureCode, input.failure);
    return judgeBytes(name, std::move(input.bytes), [] { return true; });
}

}  // namespace

bool isStandardInput(const QString& file) { return file == QLatin1String("-"); }

DocumentVerdict checkStandardInputAs(const QString& name) { return checkStandardInput(name); }

DocumentVerdict checkDocument(const QString& file, const std::optional<QByteArray>& folder)
{
    if (isStandardInput(file))
        return checkStandardInput(QString::fromLatin1(kStandardInputName));
    const QByteArray systemPath = systemFileName(file);
    const QByteArray checked = folder ? *folder : folderNamedIn(systemPath);
    // Read once, by the name's bytes where QtCore cannot hold the name, by
    // QtCore's name otherwise (on Windows its wide name).
    DocumentFile document = holdsUndecodableBytes(file) ? readDocumentFile(systemPath, DocumentReadMode::Bytes)
                                                        : readDocumentFile(file, DocumentReadMode::Bytes);
    if (!document.isRead())
        return unread(file, *document.fault, document.reason);
    std::string bytes = document.content.toStdString();
    document.content = QByteArray();
    return judgeBytes(file, std::move(bytes), [&] { return liesWithin(file, systemPath, checked); });
}

DocumentVerdict checkBytes(const QString& name, std::string bytes, bool shown)
{
    return judgeBytes(name, std::move(bytes), [shown] { return shown; });
}

namespace {

DocumentVerdict verdictOfFate(const EntryFate& fate, std::string bytes, const ServiceOfferingEntity& record,
                              const QByteArray& walkedFolder)
{
    const WalkEntry& entry = fate.entry;
    const QString file = entry.pathDecodable ? entry.path : argumentFromSystem(entry.systemPath);
    return verdictOfLoad(file, fate.load, record, std::move(bytes),
                         [&] { return liesWithin(file, entry.systemPath, walkedFolder); });
}

}  // namespace

DocumentVerdict verdictOf(const EntryFate& fate, const ServiceOfferingEntity& record, const QByteArray& walkedFolder)
{
    // A taken document's bytes are only looked at: no copy.
    if (fate.load.isLoaded()) {
        const WalkEntry& entry = fate.entry;
        return taken(entry.pathDecodable ? entry.path : argumentFromSystem(entry.systemPath), fate.load, record,
                     fate.bytes);
    }
    return verdictOfFate(fate, fate.bytes, record, walkedFolder);
}

DocumentVerdict verdictOf(EntryFate&& fate, const ServiceOfferingEntity& record, const QByteArray& walkedFolder)
{
    std::string bytes = std::move(fate.bytes);
    return verdictOfFate(fate, std::move(bytes), record, walkedFolder);
}

}  // namespace oskaval
