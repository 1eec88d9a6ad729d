// The document of a walked entry on POSIX systems, read by its bytes.
#include "CatalogueWalk.h"

namespace oskaval {

// By the bytes the walk met: the same file that the path names, also where
// QtCore cannot name it.
DocumentFile readWalkedDocument(const WalkEntry& entry, DocumentReadMode mode)
{
    return readDocumentFile(entry.systemPath, mode);
}

}  // namespace oskaval
