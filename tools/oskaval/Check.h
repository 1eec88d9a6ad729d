// Check.h - what the catalogue does with one document, and why.
//
// The verdict is the catalogue's own by construction: checkDocument() calls
// the catalogue's loading function (catalogue/DocumentLoad.h) on the file
// where it lies, or on the bytes of standard input held in memory, and
// verdictOf() words what the engine's walk (catalogue/CatalogueWalk.h) made
// of a document it met. Only
// when the catalogue does not take a document are its bytes read again, to
// explain the refusal: INVALID_CONTENT with the place where its text leaves
// the shape (ShapeExplainer.h), LOAD_FAILED with the reason it cannot be
// read, or the suite XML parser's reason and place. check writes no file
// and changes nothing of the process but the record it fills.
//
// A document whose real path lies outside the folder being checked (a link
// in an update folder may lead to any file the user can read) is judged
// and placed as any other, but no text of it is shown: its verdict keeps
// no line, and its message only says that it lies outside.
//
// Threads: any thread; each call has its own state.
#pragma once

#include "DocumentText.h"
#include "catalogue/CatalogueWalk.h"
#include "catalogue/DocumentLoad.h"

#include <Oskaval.h>

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace oskaval::tool {

// A place in a document file that a finding points at: 1-based line and
// column, the column counted in bytes (as the text, JSON and gcc formats
// give it) and in UTF-16 code units (as SARIF and GitHub count).
struct FilePlace {
    unsigned long line = 1;
    unsigned long column = 1;
    unsigned long utf16Column = 1;
};

// Where a document's ApplicationId element (its start tag) and its first
// NUL byte lie, where it has them.
struct DocumentPlaces {
    std::optional<FilePlace> applicationId;
    std::optional<FilePlace> nul;
};

// A warning: its code (Codes.h), its message and, where it is known, its
// place in the document (WarningPlaces.h).
struct Warning {
    std::string code;
    std::string message;
    std::optional<FilePlace> place;
};

// What check says about one document.
struct DocumentVerdict {
    QString file;                                // the file as the user or the walk named it
    Oskaval::Error result = Oskaval::LOAD_FAILED;
    std::optional<DocumentText::Place> place;    // where the fault is, when it has a place
    std::string lineText;                        // the file's line at `place` (or its part around it)
    std::size_t lineColumn = 1;                  // the fault's 1-based byte column in lineText
    unsigned long utf16Column = 1;               // `place`'s column in UTF-16 code units
    std::string code;                            // INVALID_CONTENT, LOAD_FAILED: the step and why (Codes.h)
    std::string message;                         // INVALID_CONTENT, LOAD_FAILED: why
    std::string applicationId;                   // SUCCESS: what the document binds to
    unsigned int versionNumber = 0;
    // SUCCESS: the text ended at a NUL byte that more followed (ignored).
    std::optional<DocumentLoad::IgnoredTail> ignoredTail;
    std::vector<Warning> warnings;               // said with the result; they change nothing
    // The document lies outside the folder checked: lineText is empty, and
    // no excerpt of the line may be shown.
    bool textWithheld = false;
    // SUCCESS, judged from bytes already in memory (standard input): the
    // places its warnings may need, since there is no file to read again
    // for them (WarningPlaces.h).
    std::optional<DocumentPlaces> places;
};

// The name check gives standard input in its results.
extern const char kStandardInputName[];

// Returns true when `file` names standard input ("-").
bool isStandardInput(const QString& file);

// Returns the catalogue's verdict on the document at `file` (standard input
// for "-", read whole into memory, at most one byte more than a document
// may hold), with its explanation and no warnings. A file that cannot be
// read gives LOAD_FAILED with the reason; a refused file that cannot be
// read again to explain keeps the catalogue's result and code, and its
// message says so. The folder checked is `folder` (bytes), or, without it,
// the folder that `file` is named in. Throws std::bad_alloc, and what the
// catalogue's shape check throws.
DocumentVerdict checkDocument(const QString& file, const std::optional<QByteArray>& folder = std::nullopt);

// Returns the catalogue's verdict on a document that holds `bytes` (an
// editor's buffer, say), named `name` in the verdict, as checkDocument()
// gives it for a file holding them: no file is read, and a taken
// document's warning places are kept (DocumentVerdict::places). Throws
// std::bad_alloc, and what the catalogue's shape check throws.
DocumentVerdict checkText(const QString& name, std::string bytes);

// Returns the verdict on a document that the engine judged (`fate` is TAKEN
// or REFUSED, its record `record`) in its walk of `walkedFolder` (bytes),
// explained as checkDocument() explains, the file named as the tool names
// it (FileNames.h). Throws std::bad_alloc, and what the catalogue's shape
// check throws.
DocumentVerdict verdictOf(const EntryFate& fate, const ServiceOfferingEntity& record, const QByteArray& walkedFolder);

}  // namespace oskaval::tool
