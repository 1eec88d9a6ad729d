// FileVerdict.h - the verdict on one document with the warnings it draws by
// itself.
//
// What 'oskaval check FILE' says of one FILE, and what the C interface's
// oskaval_check_file() hands out: both call checkFileAlone(), so the
// verdict, its code, place and message, and the document's own warnings
// have this one home. The warnings that need other documents (an
// ApplicationId bound twice) are the caller's.
//
// Threads: any thread; each call has its own state.
#pragma once

#include "Verdict.h"

#include "WalkRule.h"

#include <QString>

namespace oskaval {

// Adds to `verdict` the warnings that the document checked from `file`
// draws by itself: a misnamed file (not for standard input), an
// ApplicationId that is no UUID, text after a NUL byte, XML that other
// tools refuse (not-portable-xml), and, with
// `walkRule` (for a file named by the user), a name that the walk would
// pass over where the file lies. Throws std::bad_alloc.
void addDocumentWarnings(DocumentVerdict& verdict, const QString& file, const WalkRule* walkRule);

// Returns the verdict on the document at `file` (standard input for "-"),
// as checkDocument() gives it, with the warnings above under `walkRule`,
// placed (placeWarnings()).
// Throws what checkDocument() throws.
DocumentVerdict checkFileAlone(const QString& file, const WalkRule& walkRule);

// Returns the verdict on `bytes` judged as the document at `path` would be,
// in its place (an editor's unsaved buffer of that file): named `path`, with
// the warnings a document draws by itself under that name, and the walk's
// name patterns judged by the name alone (the file may not exist yet).
// Throws what checkDocument() throws.
DocumentVerdict judgeTextAsFile(std::string bytes, const QString& path, const WalkRule& walkRule);

// As judgeTextAsFile(), of the bytes of standard input (read as
// checkDocument() reads "-"). Throws what checkDocument() throws.
DocumentVerdict judgeStandardInputAsFile(const QString& path, const WalkRule& walkRule);

}  // namespace oskaval
