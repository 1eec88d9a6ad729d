// Whether a folder may be walked, on Windows: not asked beforehand.
#include "FolderAccess.h"

namespace oskaval::tool {

std::optional<std::string> whyFolderCannotBeRead(const QByteArray&) { return std::nullopt; }

}  // namespace oskaval::tool
