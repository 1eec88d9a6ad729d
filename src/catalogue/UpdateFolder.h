// UpdateFolder.h - where the catalogue looks for its documents.
//
// The update folder is the configured "Directories/VarPath", then "/" and
// "updateinfo/"; an empty value, or one that holds a NUL, names no folder
// and counts as not set. The library's queries and the oskaval tool resolve
// it by this one code.
//
// Not installed: only the library, the tool and the tests link it.
// Threads: every function may run on any number of threads at once.
#pragma once

#include <string>

namespace oskaval {

// The one configuration value the catalogue reads.
extern const char kVarPathKey[];  // "Directories/VarPath"
// The folder below it that holds the documents.
extern const char kUpdateFolderName[];  // "updateinfo/"
// The names of offering documents.
extern const char kDocumentPattern[];  // "*.xml"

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

}  // namespace oskaval
