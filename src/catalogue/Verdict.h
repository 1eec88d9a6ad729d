// Verdict.h - the engine's verdict on one document, and why.
//
// The one verdict that every consumer prints or applies: the tool's check
// and fix, the C interface's oskaval_check_file(), a language server. It is
// the catalogue's own by construction: checkDocument() calls the
// catalogue's loading function (DocumentLoad.h) on the bytes it read of the
// file, and verdictOf() words what the engine's walk (CatalogueWalk.h)
// made of a document it met, from the bytes the walk read. No document is
// read a second time: a refusal is explained, and a warning placed, from
// those bytes.
//
// A verdict holds the library's result; every fault of the document, in
// document order (save the XML parser's, found once the shape's faults are
// mended in a copy, which comes last wherever it lies), each with its code (Faults.h), place (Place.h), message
// and, for a mechanical fault, its repair (Repair.h); the document's own
// warnings with their places (DocumentWarnings.h); and, when the document
// is taken, the record's ApplicationId and VersionNumber. The first fault
// is the one the library's verdict has always reported (code, message,
// place); after it the explainer takes the text up again where it can (the
// fault mended in a copy of the text, or passed over to the next piece of
// the shape) and reports each further fault it can tell apart, and stops
// where a fault hides what follows. A document has faults exactly when
// the catalogue refuses it.
//
// A document whose real path lies outside the folder being checked (a link
// in an update folder may lead to any file the user can read) is judged
// and placed as any other, but no text of it is shown: its verdict keeps
// no line, its faults no repair, and its message only says that it lies
// outside.
//
// Ownership: a verdict is a value. Threads: any thread; each call has its
// own state.
#pragma once

#include "CatalogueWalk.h"
#include "DocumentLoad.h"
#include "DocumentText.h"
// Before the alias Warning below: the fault table's Severity::Warning is
// then no declaration that shadows it.
#include "Faults.h"
#include "Place.h"
#include "Repair.h"

#include <Oskaval.h>

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace oskaval {

// One fault of a document, or one warning: its code (a row of the fault
// table, Faults.h), its message and, where it is known, its place; a
// mechanical fault carries its repair.
struct Fault {
    FaultCode code = FaultCode::ShapeMismatch;
    std::string message;
    std::optional<Place> place{};
    std::optional<Repair> repair{};
    // The file's line at `place` (or its part around the place, for a long
    // line), carriage returns dropped, and the place's 1-based byte column
    // in it; empty where the fault has no place or its text is withheld.
    std::string lineText{};
    std::size_t lineColumn = 1;
    // A warning that its caller counts as an error (check's project file
    // names such codes); the engine itself never sets it.
    bool error = false;

    // True when the fault carries a repair.
    bool fixable() const { return repair.has_value(); }
};

// A warning is a fault that does not refuse its document.
using Warning = Fault;

// What a verdict holds of a document the catalogue takes.
struct TakenRecord {
    std::string applicationId;  // what the document binds to
    unsigned int versionNumber = 0;
    // The text ended at a NUL byte that more followed (ignored); places.nul
    // says where.
    bool ignoresTextAfterNul = false;
    // Where its ApplicationId element and its first NUL byte lie, found in
    // the bytes the verdict was made from, for the warnings that point there
    // (including those a caller adds, such as a duplicate's).
    DocumentPlaces places;
};

// What the engine says about one document.
struct DocumentVerdict {
    QString file;  // the file as the user or the walk named it
    Oskaval::Error result = Oskaval::LOAD_FAILED;
    // Every fault, in document order (the parser's last); empty exactly when the document is
    // taken. The first is the one the library's verdict has always
    // reported (firstFault()).
    std::vector<Fault> faults;
    std::vector<Warning> warnings;      // said with the result; they change nothing
    std::optional<TakenRecord> record;  // SUCCESS: the record's values
    // The document lies outside the folder checked: its faults keep no
    // line, and no excerpt of it may be shown.
    bool textWithheld = false;

    // Returns the first fault, or nullptr for a document that is taken.
    const Fault* firstFault() const { return faults.empty() ? nullptr : &faults.front(); }
};

// The name check gives standard input in its results.
extern const char kStandardInputName[];

// Returns true when `file` names standard input ("-").
bool isStandardInput(const QString& file);

// Returns the catalogue's verdict on the document at `file` (standard input
// for "-", read whole into memory, at most one byte more than a document
// may hold), with every fault and no warnings; the file is read once. A
// file that cannot be read gives LOAD_FAILED with the reason. The folder
// checked is `folder` (bytes), or, without it, the folder that `file` is
// named in. Throws std::bad_alloc, and what the catalogue's shape check
// throws.
DocumentVerdict checkDocument(const QString& file, const std::optional<QByteArray>& folder = std::nullopt);

// Returns the catalogue's verdict on standard input, read as checkDocument()
// reads "-", named `name`: the text of the file `name` about to be saved (an
// editor's buffer), judged in its place. Throws as checkDocument().
DocumentVerdict checkStandardInputAs(const QString& name);

// Returns the verdict on `bytes`, the content of a file named `name` as it
// lies on disk, already read: judged as the catalogue judges a file
// holding them, with every fault and no warnings. A refusal's text is
// withheld unless `shown`. Throws as checkDocument().
DocumentVerdict checkBytes(const QString& name, std::string bytes, bool shown = true);

// Returns the verdict on a document that the engine judged (`fate` is Taken
// or Refused, its record `record`, its bytes fate.bytes) in its walk of
// `walkedFolder` (bytes), explained as checkDocument() explains, the file
// named as the tool names it (FileNames.h). Nothing is read. Throws
// std::bad_alloc, and what the catalogue's shape check throws.
DocumentVerdict verdictOf(const EntryFate& fate, const ServiceOfferingEntity& record, const QByteArray& walkedFolder);
// The same, taking fate.bytes (left empty) instead of copying a refused
// document's bytes.
DocumentVerdict verdictOf(EntryFate&& fate, const ServiceOfferingEntity& record, const QByteArray& walkedFolder);

}  // namespace oskaval
