// The document of a walked entry on Windows, read by its wide name.
#include "CatalogueWalk.h"

namespace oskaval {

// By QtCore's (wide) name: the entry's bytes, in the ANSI code page, may not
// spell it.
DocumentFile readWalkedDocument(const WalkEntry& entry, DocumentReadMode mode)
{
    return readDocumentFile(entry.path, mode);
}

}  // namespace oskaval
