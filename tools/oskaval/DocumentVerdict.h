// DocumentVerdict.h - what the catalogue does with one document file, and why.
//
// A DocumentVerdict is the result that check prints for one file, and the
// reason that show gives for a candidate that did not load. The result code
// is the catalogue's own; the functions here read a file as the catalogue
// reads it and explain a document that the catalogue did not take:
// INVALID_CONTENT with the place where its text leaves the shape, or
// LOAD_FAILED with the reason it cannot be read or parsed.
//
// Threads: readDocument() and explainRejection() may run on any thread; the
// serializer they call allows it.
#pragma once

#include "DocumentText.h"

#include <Oskaval.h>

#include <QString>

#include <optional>
#include <string>

namespace oskaval::tool {

struct DocumentVerdict {
    QString file;                                // the file as the user named it
    Oskaval::Error result = Oskaval::LOAD_FAILED;
    std::optional<DocumentText::Place> place;    // where the fault is, when it has a place
    std::string lineText;                        // the file's line at `place`, for text output
    std::string message;                         // INVALID_CONTENT, LOAD_FAILED: why
    std::string applicationId;                   // SUCCESS: what the document binds to
    unsigned int versionNumber = 0;
};

// Reads the file at `path`. Returns its bytes; returns nothing and stores the
// reason in `reason` when the file cannot be opened or is no regular file
// (a folder, a device), which the catalogue's folder walk would pass over.
std::optional<DocumentText> readDocument(const QString& path, std::string& reason);

// Returns the LOAD_FAILED verdict for a file that cannot be opened.
DocumentVerdict unreadable(const QString& file, const std::string& reason);

// Returns why the catalogue did not take `document`: INVALID_CONTENT when its
// text leaves the shape, with the place and what the shape expects there;
// otherwise LOAD_FAILED with the suite XML parser's reason and place (or, if
// the parser takes the text, that the binding failed).
DocumentVerdict explainRejection(const QString& file, const DocumentText& document);

}  // namespace oskaval::tool
