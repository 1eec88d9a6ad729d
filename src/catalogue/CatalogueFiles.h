// CatalogueFiles.h - every rule of the catalogue's files at once: where it
// looks (UpdateFolder.h), how it names paths (PathNames.h), which entries
// its walk takes (WalkRule.h, DocumentWalk.h, EntryWalk.h), the identifier
// a name offers and the lookup rule (Identifier.h), and the reading of one
// document (DocumentFile.h). New code includes the header of the concern
// it needs; this one stays for code that uses several.
//
// Not installed: only the library, the tool and the tests link them.
#pragma once

#include "DocumentFile.h"
#include "DocumentWalk.h"
#include "EntryWalk.h"
#include "Identifier.h"
#include "PathNames.h"
#include "UpdateFolder.h"
#include "WalkRule.h"
