// CatalogueCheck.h - asks the catalogue itself what it makes of one file.
//
// The verdict of check must be the catalogue's own. A CatalogueCheck keeps a
// temporary var folder; for each file it puts a copy of the file's bytes,
// alone, into that folder's updateinfo/, points "Directories/VarPath" at the
// folder and lists the catalogue through its public entry point. One record
// means SUCCESS, with the values the catalogue bound. No record means the
// catalogue did not take the document, and the explanation (DocumentVerdict.h)
// says why: INVALID_CONTENT or LOAD_FAILED.
//
// A copy rather than a link: the catalogue then judges exactly the bytes that
// the explanation reads, and a file name that the folder walk would pass over
// (no ".xml", a leading dot) does not change the verdict on the content.
//
// While the catalogue runs, the suite's logger lines are held: a line about
// the temporary copy means nothing to the user and is answered by the
// verdict; any other line is kept for heldLines().
//
// Ownership: owns the temporary folder, removed with the object. Threads:
// one thread; it changes the process-wide configuration and logger sink.
#pragma once

#include "DocumentVerdict.h"

#include <QString>
#include <QTemporaryDir>

#include <string>
#include <vector>

namespace oskaval::tool {

class CatalogueCheck {
public:
    // Makes the temporary var folder. Throws std::runtime_error when it
    // cannot be made.
    CatalogueCheck();
    // Removes the folder and the "Directories/VarPath" that check() set.
    ~CatalogueCheck();
    CatalogueCheck(const CatalogueCheck&) = delete;
    CatalogueCheck& operator=(const CatalogueCheck&) = delete;

    // Returns the catalogue's verdict on `file` with its explanation. Throws
    // std::runtime_error when the copy cannot be written, and passes on what
    // the catalogue throws.
    DocumentVerdict check(const QString& file);

    // Returns the logger lines held during check() calls that were not about
    // the temporary copy, as the library composed them.
    const std::vector<std::string>& heldLines() const { return m_heldLines; }

private:
    QTemporaryDir m_varFolder;
    std::vector<std::string> m_heldLines;
};

}  // namespace oskaval::tool
