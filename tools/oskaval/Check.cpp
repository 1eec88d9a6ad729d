#include "Check.h"

#include "Commands.h"
#include "FileNames.h"
#include "ShapeExplainer.h"
#include "catalogue/CatalogueFiles.h"

#include <ConfigurationManager.h>
#include <IXMLTool.h>
#include <Logger.h>
#include <Oskaval.h>
#include <UUId.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <boost/any.hpp>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <stdexcept>
#include <vector>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif
#ifdef Q_OS_WIN
#include <fcntl.h>
#include <io.h>
#endif

namespace oskaval::tool {

const char kStandardInputName[] = "<stdin>";

namespace {

// Standard input is copied in pieces of this size.
constexpr qint64 kCopyPiece = 1 << 20;

ConfigurationManager* configuration()
{
    return ConfigurationManager::getDefaultInstance(ConfigurationManager::DEFAULT_SCOPE);
}

// --- Leaving nothing behind on a signal

// What the handler removes: the copy, updateinfo/ and the var folder, as
// fixed C strings, since a handler may call only async-signal-safe functions.
struct PrivateFolder {
    char copy[4096] = {};
    char updateFolder[4096] = {};
    char varFolder[4096] = {};
};
PrivateFolder g_privateFolder;

const int kCleanedSignals[] = {
    SIGINT, SIGTERM,
#ifdef SIGHUP
    SIGHUP,
#endif
};

extern "C" void removePrivateFolderAndEnd(int signal)
{
#ifdef Q_OS_UNIX
    ::unlink(g_privateFolder.copy);
    ::rmdir(g_privateFolder.updateFolder);
    ::rmdir(g_privateFolder.varFolder);
#else
    std::remove(g_privateFolder.copy);
#endif
    // The disposition is the default again (SA_RESETHAND, or signal()'s
    // own reset): the signal, raised again, ends the process as it would have.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

void copyInto(char (&to)[4096], const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    std::strncpy(to, name.constData(), sizeof to - 1);
}

void takeOverSignals(const QString& varFolder, const QString& copy)
{
    copyInto(g_privateFolder.varFolder, varFolder);
    copyInto(g_privateFolder.updateFolder, varFolder + QStringLiteral("/updateinfo"));
    copyInto(g_privateFolder.copy, copy);
    for (const int signal : kCleanedSignals) {
#ifdef Q_OS_UNIX
        struct sigaction action {};
        action.sa_handler = removePrivateFolderAndEnd;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESETHAND;
        sigaction(signal, &action, nullptr);
#else
        std::signal(signal, removePrivateFolderAndEnd);
#endif
    }
}

void restoreSignals()
{
    for (const int signal : kCleanedSignals)
        std::signal(signal, SIG_DFL);
}

// --- Reading

// Writes `bytes` to `to`; throws std::runtime_error when it cannot.
void writeCopy(QFile& to, const char* bytes, qint64 size)
{
    if (to.write(bytes, size) != size)
        throw std::runtime_error("cannot write the private copy " + fileNameBytes(to.fileName()) + ": " +
                                 to.errorString().toStdString());
}

// Copies standard input into `to` in pieces, up to one byte more than a
// document may hold (an endless input stops there). Returns an empty string,
// or why the input cannot be a document.
std::string copyStandardInput(QFile& to)
{
#ifdef Q_OS_WIN
    // The document's bytes as they come: no CR LF translation.
    _setmode(_fileno(stdin), _O_BINARY);
#endif
    std::vector<char> piece(static_cast<std::size_t>(kCopyPiece));
    qint64 total = 0;
    for (;;) {
        // The C library's reading, not QFile's: on Windows QFile's read of a
        // piped standard input fails at the pipe's end instead of ending.
        const std::size_t got = std::fread(piece.data(), 1, piece.size(), stdin);
        if (got == 0) {
            if (std::ferror(stdin))
                return std::string("reading it failed: ") + std::strerror(errno);
            return std::string();
        }
        total += static_cast<qint64>(got);
        if (total > kLargestDocument)
            return "it is larger than the " + std::to_string(kLargestDocument) + " bytes a document may hold";
        writeCopy(to, piece.data(), static_cast<qint64>(got));
    }
}

// Copies the file at `path` into `to`, read once and as the catalogue would
// read it (regular files only, whole or not at all). Returns an empty
// string, or why the catalogue would not read it.
std::string copyDocumentFile(const QString& path, QFile& to)
{
    // A name that QtCore cannot hold is opened by its bytes.
    const DocumentFile document = holdsUndecodableBytes(path)
                                      ? readDocumentFile(systemFileName(path), DocumentReadMode::Bytes)
                                      : readDocumentFile(path, DocumentReadMode::Bytes);
    switch (document.status) {
    case DocumentFile::READ:
        writeCopy(to, document.content.constData(), document.content.size());
        return std::string();
    case DocumentFile::NOT_OPENED:
        return "the file cannot be opened: " + document.reason;
    case DocumentFile::NOT_REGULAR_FILE:
        return document.reason + "; the catalogue reads only regular files";
    default:
        return document.reason;
    }
}

// Returns the whole of the private copy: one read into one string.
std::string readCopy(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        throw std::runtime_error("cannot read the private copy " + fileNameBytes(path));
    std::string bytes(static_cast<std::size_t>(file.size()), '\0');
    std::size_t done = 0;
    while (done < bytes.size()) {
        const qint64 got = file.read(bytes.data() + done, static_cast<qint64>(bytes.size() - done));
        if (got <= 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    bytes.resize(done);
    return bytes;
}

// --- Explaining what the catalogue did not take

DocumentVerdict unreadable(const QString& file, const std::string& reason)
{
    DocumentVerdict verdict;
    verdict.file = file;
    verdict.result = Oskaval::LOAD_FAILED;
    verdict.message = reason;
    return verdict;
}

// The bytes of a long line kept on each side of the fault: more than an
// excerpt shows, however its escapes grow, and never a copy of a whole
// document that is one long line.
constexpr std::size_t kLineWindow = 1024;

void placeAt(DocumentVerdict& verdict, const DocumentText& document, std::size_t fileOffset)
{
    verdict.place = document.placeInFile(fileOffset);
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

// Why the catalogue did not take `document`: INVALID_CONTENT when its text
// leaves the shape, otherwise LOAD_FAILED with the suite XML parser's reason
// and place (or, if the parser takes the text, that the binding failed).
DocumentVerdict explainRejection(const QString& file, const DocumentText& document)
{
    DocumentVerdict verdict;
    verdict.file = file;

    const ShapeFinding shape = explainDocument(document);
    if (!shape.fits) {
        verdict.result = Oskaval::INVALID_CONTENT;
        verdict.message = shape.message;
        placeAt(verdict, document, shape.offset);
        return verdict;
    }

    // The text has the shape, so the binding failed: ask the suite's
    // serializer about the very text that the catalogue gave it.
    verdict.result = Oskaval::LOAD_FAILED;
    try {
        const std::unique_ptr<IXMLTool> tool(bootStrapCreate(document.catalogueText(), boost::any(0)));
        verdict.message = "the suite's XML serializer reads the document, but it does not bind into a record";
    } catch (const XMLParseError& error) {
        // The parser reads UTF-8 and stops at the first byte outside it with
        // "invalid token"; the author needs to hear which byte, and why.
        const std::size_t notUtf8 = firstNonUtf8Byte(document.catalogueText());
        if (notUtf8 <= error.offset()) {
            placeAt(verdict, document, document.fileOffset(notUtf8));
            verdict.message = "the text is not UTF-8: the byte " + hexByte(document.catalogueText()[notUtf8]) +
                              " at line " + std::to_string(verdict.place->line) + ", column " +
                              std::to_string(verdict.place->column) +
                              " is no part of a UTF-8 character; save the file as UTF-8";
        } else {
            placeAt(verdict, document, document.fileOffset(error.offset()));
            verdict.message = "the XML parser says: " + error.reason() + " at line " +
                              std::to_string(verdict.place->line) + ", column " +
                              std::to_string(verdict.place->column);
        }
    } catch (const std::exception& error) {
        verdict.message = std::string("the suite's XML serializer fails: ") + error.what();
    }
    return verdict;
}

// Holds the logger's lines in `lines` while it lives, then gives the logger
// back to the tool's standard error.
class HeldLog {
public:
    explicit HeldLog(std::vector<std::string>& lines)
    {
        Logger::getDefaultInstance()->setSink([&lines](const std::string& line) { lines.push_back(line); });
    }
    ~HeldLog() { Logger::getDefaultInstance()->setSink(standardErrorSink()); }
    HeldLog(const HeldLog&) = delete;
    HeldLog& operator=(const HeldLog&) = delete;
};

// --- Warnings

std::string foldedIdentifier(const std::string& id)
{
    std::string folded = id;
    std::transform(folded.begin(), folded.end(), folded.begin(),
                   [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; });
    return folded;
}

// When the catalogue's walk would pass over a file of this name: it takes
// only names matching "*.xml" and leaves hidden ones out.
std::optional<std::string> skippedNameWarning(const QString& file)
{
    const QString name = QFileInfo(file).fileName();
    if (!namesRegularFile(file))
        return std::nullopt;
    if (holdsUndecodableBytes(name))
        return std::string("in an update folder the catalogue would pass over this file: its name is not valid in "
                           "the system's file-name encoding");
    if (name.startsWith(QLatin1Char('.')) || !QDir::match(QString::fromLatin1(kDocumentPattern), name))
        return std::string("in an update folder the catalogue would pass over this file: it reads only files "
                           "named *.xml that do not begin with a dot");
    return std::nullopt;
}

// When a lookup by the document's ApplicationId cannot find it by its name.
std::optional<std::string> misnamedWarning(const DocumentVerdict& verdict)
{
    if (verdict.result != Oskaval::SUCCESS || UUId(fileNameIdentifier(verdict.file)) == UUId(verdict.applicationId))
        return std::nullopt;
    return "the file name does not begin with its ApplicationId, so 'oskaval show " + verdict.applicationId +
           "' does not find it";
}

// Across a whole catalogue: which documents bind each ApplicationId, and
// which one a lookup of it returns.
class BoundIdentifiers {
public:
    explicit BoundIdentifiers(const std::vector<QString>& files) : m_files(files)
    {
        for (const QString& file : files)
            m_nameKeys.push_back(foldedIdentifier(fileNameIdentifier(file)));
    }

    // Records the verdict on files[index] (called in walk order) and returns
    // the warning when an earlier document binds the same ApplicationId.
    std::optional<std::string> record(std::size_t index, const DocumentVerdict& verdict)
    {
        m_taken.push_back(verdict.result == Oskaval::SUCCESS);
        if (verdict.result != Oskaval::SUCCESS)
            return std::nullopt;
        const std::string key = foldedIdentifier(verdict.applicationId);
        std::vector<std::size_t>& binders = m_binders[key];
        binders.push_back(index);
        if (binders.size() < 2)
            return std::nullopt;

        std::string others;
        for (std::size_t k = 0; k + 1 < binders.size(); ++k)
            others += (k == 0 ? "" : ", ") + fileNameBytes(m_files[binders[k]]);
        return "ApplicationId " + verdict.applicationId + " is also bound by " + others + "; " +
               lookupWinner(key, index, verdict.applicationId);
    }

private:
    // What "oskaval show ID" returns, as far as the walk up to `index` and
    // the names after it tell: the first document in walk order whose name
    // begins with ID and that loads.
    std::string lookupWinner(const std::string& key, std::size_t index, const std::string& id) const
    {
        const std::string show = "'oskaval show " + id + "'";
        for (std::size_t k = 0; k <= index; ++k)
            if (m_nameKeys[k] == key && m_taken[k])
                return show + " returns " + fileNameBytes(m_files[k]);
        std::string later;
        for (std::size_t k = index + 1; k < m_files.size(); ++k)
            if (m_nameKeys[k] == key)
                later += (later.empty() ? "" : ", ") + fileNameBytes(m_files[k]);
        if (later.empty())
            return show + " finds none of them: no file name begins with it";
        return show + " returns the first of these that loads: " + later;
    }

    const std::vector<QString>& m_files;
    std::vector<std::string> m_nameKeys;
    std::vector<bool> m_taken;
    std::map<std::string, std::vector<std::size_t>> m_binders;
};

// --- Printing as results are made

class ResultPrinter {
public:
    ResultPrinter(bool json, bool quiet) : m_json(json), m_quiet(quiet)
    {
        if (m_json)
            writeOut("[");
    }

    // Prints `verdict` (unless quiet leaves it out) and counts it.
    void print(const DocumentVerdict& verdict)
    {
        ++m_seen;
        ++m_results[verdict.result];
        m_warnings += verdict.warnings.size();
        m_worst = std::max(m_worst, static_cast<int>(verdict.result));
        if (m_quiet && verdict.result == Oskaval::SUCCESS && verdict.warnings.empty())
            return;
        if (m_json) {
            writeOut((m_printed == 0 ? "\n" : ",\n") + verdictJson(verdict));
        } else {
            writeOut(verdictText(verdict));
        }
        ++m_printed;
    }

    // Ends the output with the summary line. Returns the highest result.
    int finish()
    {
        std::string notTaken;
        std::size_t rejected = 0;
        for (const auto& [result, count] : m_results) {
            if (result == Oskaval::SUCCESS)
                continue;
            rejected += count;
            notTaken += (notTaken.empty() ? " (" : ", ") + std::to_string(count) + " " + resultName(result);
        }
        std::string summary = std::to_string(m_seen) + (m_seen == 1 ? " document" : " documents") + " seen: " +
                              std::to_string(m_results[Oskaval::SUCCESS]) + " taken, " + std::to_string(rejected) +
                              " not taken" + (notTaken.empty() ? "" : notTaken + ")");
        if (m_warnings > 0)
            summary += "; " + std::to_string(m_warnings) + (m_warnings == 1 ? " warning" : " warnings");
        if (m_json) {
            // Standard output stays one JSON array; the summary is for a reader.
            writeOut("\n]\n");
            writeErr("oskaval: " + summary + "\n");
        } else {
            writeOut(summary + "\n");
        }
        return m_worst;
    }

private:
    bool m_json;
    bool m_quiet;
    std::size_t m_seen = 0;
    std::size_t m_printed = 0;
    std::size_t m_warnings = 0;
    std::map<Oskaval::Error, std::size_t> m_results;
    int m_worst = 0;
};

}  // namespace

CatalogueCheck::CatalogueCheck()
{
    if (!m_varFolder.isValid() || !QDir(m_varFolder.path()).mkdir(QStringLiteral("updateinfo")))
        throw std::runtime_error("cannot make a private temporary folder for the catalogue");
    m_copyPath = m_varFolder.path() + QStringLiteral("/updateinfo/document.xml");
    takeOverSignals(m_varFolder.path(), m_copyPath);
}

CatalogueCheck::~CatalogueCheck()
{
    configuration()->removeValue(kVarPathKey);
    QFile::remove(m_copyPath);
    m_varFolder.remove();
    restoreSignals();
}

DocumentVerdict CatalogueCheck::check(const QString& file)
{
    const bool standardInput = file == QLatin1String("-");
    const QString shownName = standardInput ? QString::fromLatin1(kStandardInputName) : file;

    // The copy goes away on every way out of this call.
    struct RemovedCopy {
        const QString& path;
        ~RemovedCopy() { QFile::remove(path); }
    } removedCopy{m_copyPath};
    {
        QFile copy(m_copyPath);
        if (!copy.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw std::runtime_error("cannot write the private copy " + fileNameBytes(m_copyPath) + ": " +
                                     copy.errorString().toStdString());
        const std::string reason = standardInput ? copyStandardInput(copy) : copyDocumentFile(file, copy);
        if (!reason.empty())
            return unreadable(shownName, reason);
    }

    configuration()->setValue(kVarPathKey, QFile::encodeName(m_varFolder.path()).toStdString());
    std::vector<std::string> lines;
    std::list<ServiceOfferingEntity> offerings;
    {
        const HeldLog held(lines);
        offerings = Singleton<Oskaval>::instance()->getServiceOfferings();
    }

    const std::string copyName = fileNameBytes(m_copyPath);
    bool copyUnopened = false;
    for (const std::string& line : lines) {
        if (line.find(copyName) != std::string::npos)
            copyUnopened = true;
        else
            standardErrorSink()(line);
    }

    if (!offerings.empty()) {
        DocumentVerdict verdict;
        verdict.file = shownName;
        verdict.result = Oskaval::SUCCESS;
        verdict.applicationId = offerings.front().getApplicationID().getValue();
        verdict.versionNumber = offerings.front().getVersionNumber();
        return verdict;
    }
    offerings.clear();
    if (copyUnopened)
        return unreadable(shownName, readDocumentFile(m_copyPath, DocumentReadMode::Bytes).reason);
    return explainRejection(shownName, DocumentText(readCopy(m_copyPath)));
}

int runCheck(const Invocation& invocation)
{
    std::vector<QString> files;
    const bool wholeCatalogue = invocation.arguments.isEmpty();
    if (wholeCatalogue) {
        const UpdateFolder folder = updateFolderOf();
        if (!folder.path) {
            writeErr(folder.error + "\n");
            return kExitNoUpdateFolder;
        }
        files = catalogueFiles(*folder.path);
    } else {
        files.assign(invocation.arguments.begin(), invocation.arguments.end());
    }

    CatalogueCheck catalogue;
    BoundIdentifiers bound(files);
    ResultPrinter printer(invocation.json, invocation.quiet);
    for (std::size_t i = 0; i < files.size(); ++i) {
        DocumentVerdict verdict = catalogue.check(files[i]);
        if (files[i] != QLatin1String("-")) {
            if (const auto warning = misnamedWarning(verdict))
                verdict.warnings.push_back(*warning);
            if (wholeCatalogue) {
                if (const auto warning = bound.record(i, verdict))
                    verdict.warnings.push_back(*warning);
            } else if (const auto warning = skippedNameWarning(files[i])) {
                verdict.warnings.push_back(*warning);
            }
        }
        printer.print(verdict);
    }
    return printer.finish();
}

}  // namespace oskaval::tool
