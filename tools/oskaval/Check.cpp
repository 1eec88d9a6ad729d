// Judging one document with the catalogue's loading function, and
// explaining a refusal from the document's bytes.
#include "Check.h"

#include "Codes.h"
#include "FileNames.h"
#include "ShapeExplainer.h"
#include "WarningPlaces.h"
#include "catalogue/DocumentFile.h"
#include "catalogue/DocumentLoad.h"

#include <QByteArray>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <utility>

#include <sys/stat.h>

#ifdef Q_OS_WIN
#include <fcntl.h>
#include <io.h>
#endif

namespace oskaval::tool {

const char kStandardInputName[] = "<stdin>";

namespace {

// Standard input is read in pieces of this size.
constexpr std::size_t kInputPiece = 1 << 20;

std::string unreadReason(DocumentLoad::Status status, const std::string& reason);

DocumentVerdict verdictFor(const QString& file, Oskaval::Error result, const char* code, std::string message)
{
    DocumentVerdict verdict;
    verdict.file = file;
    verdict.result = result;
    verdict.code = code;
    verdict.message = std::move(message);
    return verdict;
}

// The code of a reading that failed.
const char* unreadCode(DocumentLoad::Status status)
{
    switch (status) {
    case DocumentLoad::NOT_OPENED: return code::kCannotOpen;
    case DocumentLoad::NOT_REGULAR_FILE: return code::kNotRegularFile;
    case DocumentLoad::TOO_LARGE: return code::kTooLarge;
    case DocumentLoad::OUT_OF_MEMORY: return code::kOutOfMemory;
    default: return code::kReadFailed;
    }
}

DocumentVerdict unread(const QString& file, DocumentLoad::Status status, const std::string& reason)
{
    return verdictFor(file, Oskaval::LOAD_FAILED, unreadCode(status), unreadReason(status, reason));
}

// Why a document file could not be read, as check says it.
std::string unreadReason(DocumentLoad::Status status, const std::string& reason)
{
    switch (status) {
    case DocumentLoad::NOT_OPENED:
        return "the file cannot be opened: " + reason;
    case DocumentLoad::NOT_REGULAR_FILE:
        return reason + "; the catalogue reads only regular files";
    default:
        return reason;
    }
}

// Standard input, read whole: at most one byte more than a document may
// hold, so that an endless input stops there.
struct StandardInput {
    std::string bytes;
    std::string failure;  // why it cannot be a document; empty when read
    const char* failureCode = nullptr;
};

// Returns the size of standard input when it is a regular file, -1 when it
// is not (a pipe, a terminal) or cannot be asked.
std::int64_t standardInputFileSize()
{
#ifdef Q_OS_WIN
    struct _stat64 status {};
    if (_fstat64(_fileno(stdin), &status) == 0 && (status.st_mode & _S_IFMT) == _S_IFREG)
        return status.st_size;
#else
    struct stat status {};
    if (::fstat(fileno(stdin), &status) == 0 && S_ISREG(status.st_mode))
        return status.st_size;
#endif
    return -1;
}

StandardInput readStandardInput()
{
#ifdef Q_OS_WIN
    // The document's bytes as they come: no CR LF translation.
    _setmode(_fileno(stdin), _O_BINARY);
#endif
    StandardInput input;
    // Read straight into the one string that holds the document from then
    // on; a file given as standard input is read into room of its size.
    const std::int64_t size = standardInputFileSize();
    if (size > 0 && size <= kLargestDocument)
        input.bytes.reserve(static_cast<std::size_t>(size) + 1);
    else
        input.bytes.reserve(kInputPiece);
    for (;;) {
        // A piece at a time, within the room there is when there is any:
        // only what is read is ever written, and the string grows by
        // doubling, so a pipe's bytes are copied about once in all.
        const std::size_t had = input.bytes.size();
        const std::size_t room = input.bytes.capacity() - had;
        input.bytes.resize(had + (room > 0 ? std::min(room, kInputPiece) : kInputPiece));
        // The C library's reading, not QFile's: on Windows QFile's read of a
        // piped standard input fails at the pipe's end instead of ending.
        const std::size_t got = std::fread(&input.bytes[had], 1, input.bytes.size() - had, stdin);
        input.bytes.resize(had + got);
        if (static_cast<std::int64_t>(input.bytes.size()) > kLargestDocument) {
            input.bytes = std::string();
            input.failure = tooLargeReason();
            input.failureCode = code::kTooLarge;
            return input;
        }
        if (got == 0) {
            if (std::ferror(stdin)) {
                input.failure = std::string("reading it failed: ") + std::strerror(errno);
                input.failureCode = code::kReadFailed;
            }
            return input;
        }
    }
}

// The bytes of a long line kept on each side of the fault: more than an
// excerpt shows, however its escapes grow, and never a copy of a whole
// document that is one long line.
constexpr std::size_t kLineWindow = 1024;

void placeAt(DocumentVerdict& verdict, const DocumentText& document, std::size_t fileOffset)
{
    verdict.place = document.placeInFile(fileOffset);
    verdict.utf16Column = filePlaceAt(document, fileOffset).utf16Column;
    const std::size_t lineStart = fileOffset - (verdict.place->column - 1);
    const std::size_t from = verdict.place->column - 1 > kLineWindow ? fileOffset - kLineWindow : lineStart;
    const std::string& bytes = document.bytes();
    std::size_t to = std::min({bytes.find('\n', from), bytes.size(), fileOffset + kLineWindow});
    verdict.lineText = bytes.substr(from, to - from);
    verdict.lineText.erase(std::remove(verdict.lineText.begin(), verdict.lineText.end(), '\r'), verdict.lineText.end());
    verdict.lineColumn = fileOffset - from + 1 - static_cast<std::size_t>(std::count(
                             bytes.begin() + static_cast<std::ptrdiff_t>(from),
                             bytes.begin() + static_cast<std::ptrdiff_t>(std::min(fileOffset, bytes.size())), '\r'));
}

std::string hexByte(char c)
{
    static const char hex[] = "0123456789ABCDEF";
    const auto byte = static_cast<unsigned char>(c);
    return std::string("0x") + hex[byte >> 4] + hex[byte & 0x0F];
}

// The code of a refusal as far as the load's status tells it; the text may
// tell a finer one (not-utf-8).
const char* refusalCode(DocumentLoad::Status status)
{
    switch (status) {
    case DocumentLoad::SHAPE_MISMATCH: return code::kShapeMismatch;
    case DocumentLoad::NOT_WELL_FORMED: return code::kNotWellFormed;
    case DocumentLoad::NOT_BINDABLE: return code::kNotBindable;
    default: return code::kReadFailed;
    }
}

std::string bindingMessage(const DocumentLoad& load)
{
    return "the suite's XML serializer reads the document, but it does not bind into a record" +
           (load.description.empty() ? std::string() : ": " + load.description);
}

// Explains why the catalogue refused `document` at `load`'s step.
DocumentVerdict explainRefusal(const QString& file, const DocumentLoad& load, const DocumentText& document)
{
    DocumentVerdict verdict = verdictFor(file, load.code(), refusalCode(load.status), load.description);
    switch (load.status) {
    case DocumentLoad::SHAPE_MISMATCH: {
        const ShapeFinding shape = explainDocument(document);
        if (!shape.fits) {
            verdict.code = shape.code;
            verdict.message = shape.message;
            placeAt(verdict, document, shape.offset);
        }
        break;
    }
    case DocumentLoad::NOT_WELL_FORMED:
        // The parser reads UTF-8 and stops at the first byte outside it with
        // "invalid token"; the author needs to hear which byte, and why.
        if (const std::size_t notUtf8 = firstNonUtf8Byte(document.catalogueText());
            load.offset && notUtf8 <= *load.offset) {
            placeAt(verdict, document, document.fileOffset(notUtf8));
            verdict.code = code::kNotUtf8;
            verdict.message = "the text is not UTF-8: the byte " + hexByte(document.catalogueText()[notUtf8]) +
                              " at line " + std::to_string(verdict.place->line) + ", column " +
                              std::to_string(verdict.place->column) +
                              " is no part of a UTF-8 character; save the file as UTF-8";
        } else if (load.offset) {
            placeAt(verdict, document, document.fileOffset(*load.offset));
            verdict.message = "the XML parser says: " + load.description + " at line " +
                              std::to_string(verdict.place->line) + ", column " + std::to_string(verdict.place->column);
        } else {
            verdict.message = "the XML parser says: " + load.description;
        }
        break;
    case DocumentLoad::NOT_BINDABLE:
        verdict.message = bindingMessage(load);
        break;
    default:  // taken, or not read: no text to explain
        break;
    }
    return verdict;
}

// A refusal whose text cannot be read again: the catalogue's result and
// code stand, with what the load itself tells and why no place is given.
DocumentVerdict unexplained(const QString& file, const DocumentLoad& load, const std::string& why)
{
    std::string told = load.description;
    if (load.status == DocumentLoad::SHAPE_MISMATCH)
        told = "the text leaves the shape the catalogue accepts";
    else if (load.status == DocumentLoad::NOT_WELL_FORMED)
        told = "the XML parser says: " + load.description;
    else if (load.status == DocumentLoad::NOT_BINDABLE)
        told = bindingMessage(load);
    return verdictFor(file, load.code(), refusalCode(load.status),
                      told + "; the file cannot be read again to say where: " + why);
}

// What check keeps of a refusal of a document that lies outside the folder
// checked: its result, place and code, and no byte of its text, which may
// be any file the user can read (a token, a password hash).
void withholdText(DocumentVerdict& verdict)
{
    verdict.lineText.clear();
    verdict.lineColumn = 1;
    verdict.textWithheld = true;
    verdict.message = "the document's real path lies outside the folder being checked, so none of its text is "
                      "shown; 'oskaval explain " + verdict.code + "' says what the code means";
}

DocumentVerdict taken(const QString& file, const DocumentLoad& load, const ServiceOfferingEntity& record)
{
    DocumentVerdict verdict = verdictFor(file, Oskaval::SUCCESS, "", std::string());
    verdict.ignoredTail = load.ignoredTail;
    verdict.applicationId = record.getApplicationID().getValue();
    verdict.versionNumber = record.getVersionNumber();
    return verdict;
}

// The verdict of a load that needs no explanation of its text: a document
// taken, or one that could not be read. Empty when the text was refused.
std::optional<DocumentVerdict> verdictWithoutText(const QString& file, const DocumentLoad& load,
                                                  const ServiceOfferingEntity& record)
{
    if (load.isLoaded())
        return taken(file, load, record);
    if (load.isReadFailure())
        return unread(file, load.status, load.description);
    return std::nullopt;
}

// Judges `bytes`, already read, as the catalogue judges a file holding them.
// The catalogue reads them where they lie, and a refusal is explained from
// them: apart from the text the catalogue and the explainer make of them,
// they are never copied. A refusal's text is withheld unless `shown`.
DocumentVerdict checkBytes(const QString& name, std::string bytes, bool shown = true)
{
    ServiceOfferingEntity record;
    const DocumentLoad load =
        loadDocumentBytes(QByteArray::fromRawData(bytes.data(), static_cast<int>(bytes.size())), record);
    if (std::optional<DocumentVerdict> verdict = verdictWithoutText(name, load, record)) {
        if (load.isLoaded())
            verdict->places = documentPlaces(DocumentText(std::move(bytes)));
        return std::move(*verdict);
    }
    DocumentVerdict verdict = explainRefusal(name, load, DocumentText(std::move(bytes)));
    if (!shown)
        withholdText(verdict);
    return verdict;
}

DocumentVerdict checkStandardInput()
{
    const QString name = QString::fromLatin1(kStandardInputName);
    StandardInput input = readStandardInput();
    if (!input.failure.empty())
        return verdictFor(name, Oskaval::LOAD_FAILED, input.failureCode, input.failure);
    return checkBytes(name, std::move(input.bytes));
}

// A file whose name QtCore cannot hold: read by the name's bytes, with the
// catalogue's rules for reading.
DocumentVerdict checkFileNamedByBytes(const QString& file, const QByteArray& folder)
{
    const QByteArray systemPath = systemFileName(file);
    DocumentFile document = readDocumentFile(systemPath, DocumentReadMode::Bytes);
    if (!document.isRead())
        return unread(file, loadStatusOf(document.status), document.reason);
    std::string bytes = document.content.toStdString();
    document.content = QByteArray();
    return checkBytes(file, std::move(bytes), liesWithin(systemPath, folder));
}

// The verdict on a load of the file named by `systemPath`, in the folder
// checked `folder`: a refused text is read again, only to explain, as its
// bytes lie on disk.
DocumentVerdict verdictOn(const QString& file, const QByteArray& systemPath, const DocumentLoad& load,
                          const ServiceOfferingEntity& record, const QByteArray& folder)
{
    // Made where they are returned: a check makes one for every document.
    if (load.isLoaded())
        return taken(file, load, record);
    if (load.isReadFailure())
        return unread(file, load.status, load.description);
    std::string bytes;
    {
        const DocumentFile again = readDocumentFile(systemPath, DocumentReadMode::Bytes);
        if (!again.isRead())
            return unexplained(file, load, unreadReason(loadStatusOf(again.status), again.reason));
        bytes = again.content.toStdString();
    }
    DocumentVerdict verdict = explainRefusal(file, load, DocumentText(std::move(bytes)));
    if (!liesWithin(systemPath, folder))
        withholdText(verdict);
    return verdict;
}

}  // namespace

bool isStandardInput(const QString& file) { return file == QLatin1String("-"); }

DocumentVerdict checkDocument(const QString& file, const std::optional<QByteArray>& folder)
{
    if (isStandardInput(file))
        return checkStandardInput();
    const QByteArray systemPath = systemFileName(file);
    const QByteArray checked = folder ? *folder : folderNamedIn(systemPath);
    if (holdsUndecodableBytes(file))
        return checkFileNamedByBytes(file, checked);

    ServiceOfferingEntity record;
    return verdictOn(file, systemPath, loadDocument(file, record), record, checked);
}

DocumentVerdict checkText(const QString& name, std::string bytes) { return checkBytes(name, std::move(bytes)); }

DocumentVerdict verdictOf(const EntryFate& fate, const ServiceOfferingEntity& record, const QByteArray& walkedFolder)
{
    const WalkEntry& entry = fate.entry;
    return verdictOn(entry.pathDecodable ? entry.path : argumentFromSystem(entry.systemPath), entry.systemPath,
                     fate.load, record, walkedFolder);
}

}  // namespace oskaval::tool
