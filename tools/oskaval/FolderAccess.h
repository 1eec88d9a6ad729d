// FolderAccess.h - whether this process may walk a folder at all, asked
// before a command's walk starts.
//
// Threads: pure functions; any thread.
#pragma once

#include <QByteArray>

#include <optional>
#include <string>

namespace oskaval::tool {

// Returns why a walk, with this process's rights, would find nothing in
// the folder at `path` (bytes in the file-name encoding) however many
// documents it held, or nothing when it can read it (or when `path` is no
// folder at all): a folder on the way may not be entered, or the folder
// itself may not be listed or entered. Asked before the walk starts, so that
// such a folder ends the command with exit status 4 and one message, as a
// folder that is not configured does. Always nothing on Windows, where it is
// not asked. Throws std::bad_alloc.
std::optional<std::string> whyFolderCannotBeRead(const QByteArray& path);

}  // namespace oskaval::tool
