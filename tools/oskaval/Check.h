// Check.h - oskaval check: what the catalogue does with a document, and why.
//
// The verdict must be the catalogue's own. A CatalogueCheck keeps a private
// temporary var folder; for each document it copies the bytes, alone, into
// that folder's updateinfo/, points "Directories/VarPath" at the folder and
// lists the catalogue through its public entry point. One record means
// SUCCESS, with the values the catalogue bound. No record means the
// catalogue did not take the document, and the explanation says why:
// INVALID_CONTENT with the place where its text leaves the shape
// (ShapeExplainer.h), or LOAD_FAILED with the reason it cannot be read or
// parsed, from the suite's own XML parser.
//
// A copy rather than a link: the catalogue then judges exactly the bytes that
// the explanation reads, standard input can be judged like a file, and a
// file name that the walk would pass over does not change the verdict on the
// content. The original is read once, by the catalogue's own rules (regular
// files only, opened without blocking, whole or not at all: a folder, a FIFO
// or a device fails alone), and let go before the catalogue reads the copy;
// the copy is read back only to explain a rejection. So the tool holds no
// more than two copies of a large document at any time.
//
// While the catalogue runs, the suite's logger lines are held: a line about
// the private copy means nothing to the user and is answered by the verdict;
// any other line is written to standard error as the logger would.
//
// SIGINT, SIGTERM and SIGHUP while a CatalogueCheck lives remove the private
// folder and its copy before the signal ends the process as usual.
//
// Ownership: owns the temporary folder, removed with the object (at most one
// object at a time: the signal handlers know one folder). Threads: one
// thread; it changes the process-wide configuration, logger sink and signal
// dispositions.
#pragma once

#include "CommandLine.h"
#include "Output.h"

#include <QString>
#include <QTemporaryDir>

#include <string>

namespace oskaval::tool {

class CatalogueCheck {
public:
    // Makes the private var folder and takes over the three signals. Throws
    // std::runtime_error when the folder cannot be made.
    CatalogueCheck();
    // Removes the folder, the "Directories/VarPath" that check() set and the
    // signal handlers.
    ~CatalogueCheck();
    CatalogueCheck(const CatalogueCheck&) = delete;
    CatalogueCheck& operator=(const CatalogueCheck&) = delete;

    // Returns the catalogue's verdict on the file at `file` (standard input
    // for "-"), with its explanation and no warnings. A file that cannot be
    // opened gives LOAD_FAILED. Throws std::runtime_error when the private
    // copy cannot be written, OutputError when a held line cannot be written,
    // and passes on what the catalogue throws.
    DocumentVerdict check(const QString& file);

private:
    QTemporaryDir m_varFolder;
    QString m_copyPath;
};

// The name check gives standard input in its results.
extern const char kStandardInputName[];

// Runs check: every FILE of `invocation`, or, without FILE, every document
// of the configured catalogue. Returns the exit status: the highest result
// (0, 2 INVALID_CONTENT, 3 LOAD_FAILED), or kExitNoUpdateFolder. Throws as
// CatalogueCheck::check() does.
int runCheck(const Invocation& invocation);

}  // namespace oskaval::tool
