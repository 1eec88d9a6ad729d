// UnifiedDiff.h - a document's repair as a patch that git apply (and patch)
// takes.
//
// The hunks come from the edits themselves, not from comparing the two
// texts: each edit's lines, with three lines of context, and edits whose
// context meets share a hunk. So a diff costs one pass over the document
// however large it is, and shows exactly the bytes fix would write. A new
// name is a git rename ("rename from", "rename to"); a file that holds a NUL
// byte before or after the edits (a UTF-16 document) is a git binary patch,
// the whole new file, which git apply checks against the old one's blob.
//
// Threads: pure functions; any thread.
#pragma once

#include "catalogue/DocumentEdits.h"

#include <QByteArray>

#include <string>

namespace oskaval::tool {

// Returns the patch that turns the file `oldPath` holding `bytes` into
// `edits` applied to it, under `newPath` (the same as oldPath unless the
// edits rename it). Paths are written as given, "/"-separated and relative
// to the folder the patch is applied in. Returns an empty text when nothing
// changes. Throws std::bad_alloc.
std::string unifiedDiff(const std::string& oldPath, const std::string& newPath, const QByteArray& bytes,
                        const std::vector<Edit>& edits);

}  // namespace oskaval::tool
