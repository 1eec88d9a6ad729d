// CatalogueFiles.h - where the catalogue looks, what it lists, how it names
// and how it reads the files of an update folder.
//
// These rules stand alone (the archive oskaval_files), apart from the manager,
// so that the catalogue and the oskaval tool find, name and read documents
// by the very same code:
// - the update folder: the configured "Directories/VarPath", then "/" and
//   "updateinfo/"; an empty value, or one that holds a NUL, names no folder
//   and counts as not set;
// - the folder walk: every regular file below the update folder, at any
//   depth, whose name matches "*.xml" (ignoring case); hidden entries are
//   left out, links followed, each real folder entered once (WalkRule says
//   which files it takes, for the walk and for the tool's warning);
// - the identifier a file name offers: the at most 36 characters after the
//   path's last separator ("/"; on Windows "/" or "\");
// - the reading of one document: regular files only, opened without
//   blocking, read whole or not at all, and no further than the size its
//   open file reports; in text mode (every carriage return dropped), and its
//   text up to the first NUL byte.
//
// Not installed: only the library, the tool and the tests link it.
// Ownership: everything returned is a value that belongs to the caller; a
// DocumentFile holds its content, and no file stays open after a call.
// Threads: every function may run on any number of threads at once; a
// DocumentWalk belongs to the thread that made it.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QIODevice>
#include <QRegularExpression>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <list>
#include <string>
#include <string_view>

namespace oskaval {

// ---- The update folder ----------------------------------------------------

// The one configuration value the catalogue reads.
extern const char kVarPathKey[];        // "Directories/VarPath"
// The folder below it that holds the documents.
extern const char kUpdateFolderName[];  // "updateinfo/"
// The names of offering documents.
extern const char kDocumentPattern[];   // "*.xml"

// Turns `value`, as "Directories/VarPath" holds it, into the update folder:
// appends "/" and "updateinfo/" (no separator is trimmed, so "v/" gives
// "v//updateinfo/") and returns true. Returns false and leaves `value` as it
// is when it is empty or holds a NUL: such a value names no folder. Throws
// std::bad_alloc.
bool appendUpdateFolder(std::string& value);

// Asks the suite's configuration (scope 0) for "Directories/VarPath", writing
// into `path`, and turns it into the update folder. Returns true on success;
// returns false when the key is not set, empty or holds a NUL (`path` then
// holds what the lookup left in it). Throws what the configuration service throws.
bool lookUpUpdateFolder(std::string& path);

// ---- File names -----------------------------------------------------------

// Returns the path for `narrow` (the system's file-name encoding, up to its
// first NUL) as QtCore names it. Throws std::bad_alloc.
QString fileNameOf(const std::string& narrow);

// Returns `path` in the system's file-name encoding, as a log line or the
// identifier rule reads it. Throws std::bad_alloc.
std::string narrowPathOf(const QString& path);

// ---- The folder walk ------------------------------------------------------

// Which files the walk takes: a regular file (a link counts as what it leads
// to) that is not hidden (QFileInfo::isHidden(): a name that begins with a
// dot on POSIX systems, the hidden attribute on Windows) and whose name
// matches one wildcard pattern, ignoring case; and it enters no hidden
// folder. The walk hands the rule's filters and its pattern to QDirIterator,
// which applies them as it meets each entry, and asks isDocument() of what
// they let through; takes() asks the whole rule of one entry, for the
// tool's warning about a file that the walk would pass over.
class WalkRule {
public:
    // The rule for names matching `pattern`. Throws std::bad_alloc.
    explicit WalkRule(const QString& pattern = QString::fromLatin1(kDocumentPattern));

    // The entries the walk lists and the folders it enters, as QDir filters.
    static QDir::Filters filters();
    // Returns true for an entry that the filters let through and that is a
    // document: a regular file. Throws nothing that QFileInfo does not.
    static bool isDocument(const QFileInfo& entry);

    // Returns true when the walk takes `entry`, met in a folder that it
    // enters. Throws std::bad_alloc.
    bool takes(const QFileInfo& entry) const;

    // Returns true when the walk would take the file at `path` if the file
    // lay where it lies below an update folder: the file itself, and the
    // folders between it and the nearest folder above it named "updateinfo"
    // (none when no such folder is above it), none of them hidden. Throws
    // std::bad_alloc.
    bool takesWhereItLies(const QString& path) const;

private:
    QRegularExpression m_name;
};

// Walks the folder tree below one folder and yields, in QDirIterator's order,
// the path (folder joined with the path below it) of every regular file
// whose name matches one wildcard pattern, ignoring case. Hidden files and
// folders, FIFOs, sockets, devices and dangling links are left out, also
// when a link leads to them; links to folders are followed, and a real
// folder is entered only once, so a link loop ends. A folder that is missing
// or cannot be read yields nothing. Files that come or go during the walk
// may or may not be met.
class DocumentWalk {
public:
    // Starts the walk below `folder` for names matching `pattern`; nothing
    // is read before the first next(). Throws std::bad_alloc.
    explicit DocumentWalk(const QString& folder, const QString& pattern = QString::fromLatin1(kDocumentPattern));
    DocumentWalk(const DocumentWalk&) = delete;
    DocumentWalk& operator=(const DocumentWalk&) = delete;

    // Stores the next file's path in `path` and returns true; returns false
    // at the end of the walk. Throws std::bad_alloc.
    bool next(QString& path);

private:
    QDirIterator m_iterator;
};

// Returns the paths that a DocumentWalk below `folder` yields, in its order.
// Throws std::bad_alloc.
std::list<QString> listDocumentFiles(const QString& folder,
                                     const QString& pattern = QString::fromLatin1(kDocumentPattern));

// ---- The identifier a file name offers ------------------------------------

// The length of an identifier in its text form (8-4-4-4-12 with hyphens).
constexpr std::size_t kIdentifierLength = 36;

// Returns true for a character that separates folders in a path: '/' on every
// system, and '\\' on Windows too (elsewhere a backslash is part of a name).
inline bool isPathSeparator(QChar c)
{
#ifdef _WIN32
    return c == QLatin1Char('/') || c == QLatin1Char('\\');
#else
    return c == QLatin1Char('/');
#endif
}

// Returns the text that the file at `path` (as the walk lists it) offers as
// its identifier: the at most 36 characters of the name after the path's
// last separator (the first 36 of the path when it holds none), in the
// system's file-name encoding. The separator is looked for among characters,
// not bytes: in a double-byte code page (932, 950) the second byte of a
// character such as U+30BD may be a backslash. Throws std::bad_alloc.
std::string identifierTextOf(const QString& path);
// The same into `text`, whose storage a loop over many paths reuses.
void identifierTextOf(const QString& path, std::string& text);

// ---- Reading one document file --------------------------------------------

// The largest document, in bytes, that is read: the most that one byte array
// holds on every Qt the catalogue builds with (Qt 5's arrays end just short
// of 2 GiB), less a margin. A larger document is never read, so that its
// verdict is the same on every build.
constexpr std::int64_t kLargestDocument = (std::int64_t(1) << 31) - (std::int64_t(1) << 16);

// How a document's bytes are read: as the catalogue reads them (text mode:
// every carriage return dropped) or unchanged.
enum class DocumentReadMode { Text, Bytes };

struct DocumentFile {
    enum Status {
        READ,              // `content` holds the whole file
        NOT_OPENED,        // the file could not be opened (missing, no access, ...)
        NOT_REGULAR_FILE,  // what the path names is a folder, FIFO, socket or device
        TOO_LARGE,         // larger than kLargestDocument
        OUT_OF_MEMORY,     // no memory to hold the whole file
        NOT_READ_WHOLE,    // reading stopped with an error before the end
        GREW               // it yields more than its size said when it was opened
    };

    Status status = NOT_OPENED;
    QByteArray content;  // READ: the file's whole content; otherwise empty
    std::string reason;  // otherwise: why, in words for a person

    bool isRead() const { return status == READ; }
};

// Returns why a document larger than kLargestDocument is not read, in words
// for a person. Throws std::bad_alloc.
std::string tooLargeReason();

// Reads the whole file at `path`. Only a regular file is read: what the path
// names is opened without blocking and checked before a byte is read, so a
// FIFO, a device or a socket (also one put in the file's place after the
// walk) fails at once; a document is read whole or not at all, and no more
// of it than the size its open file reports (see readOpenedDocument()).
// Returns the content with READ, or another status with its reason; the file
// is closed on return. Throws std::bad_alloc only while composing the
// reason; memory exhaustion while reading the content is OUT_OF_MEMORY.
DocumentFile readDocumentFile(const QString& path, DocumentReadMode mode);

// Reads the file named `systemPath` in the system's file-name encoding (as
// QFile::encodeName() gives it), with the same rules and results: on POSIX
// systems a name that QtCore cannot hold, because its bytes are not valid in
// that encoding, is opened as it is. Throws as the QString overload does.
DocumentFile readDocumentFile(const QByteArray& systemPath, DocumentReadMode mode);

// Reads an open document from `device`, whose file reported `reportedSize`
// bytes (at most kLargestDocument) when it was opened: into one array of
// reportedSize + 1 bytes, never more, and a read that reaches reportedSize
// is its end (the bounded read of BoundedRead.h). Returns READ with what it yields up to
// its end (a file that shrank gives what is left), GREW when it yields more
// than reportedSize bytes, NOT_READ_WHOLE when a read fails, OUT_OF_MEMORY
// when the array cannot be had. Throws std::bad_alloc only while composing
// a reason.
DocumentFile readOpenedDocument(QIODevice& device, qint64 reportedSize, DocumentReadMode mode);

// Drops every carriage return from `content`, as a read in text mode does
// (QIODevice::Text on every system). Throws std::bad_alloc.
void dropCarriageReturns(QByteArray& content);

// Returns the document text of `content`, as a text-mode read gave it: its
// bytes up to the first NUL. Throws std::bad_alloc.
std::string documentTextOf(const QByteArray& content);

// Returns the document text of a file's `bytes` as they lie on disk: what a
// text-mode read and documentTextOf() make of them (carriage returns
// dropped, up to the first NUL). Throws std::bad_alloc.
std::string documentTextOfBytes(std::string_view bytes);

}  // namespace oskaval
