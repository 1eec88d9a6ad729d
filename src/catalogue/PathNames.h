// PathNames.h - file paths between the system's bytes and QtCore's text.
//
// QtCore names files as text (QString) through the system's file-name
// encoding; logs, the identifier rule and the system's own calls read bytes.
// Every conversion the catalogue makes between the two goes through here.
//
// Not installed. Threads: pure functions; any thread.
#pragma once

#include <QByteArray>
#include <QString>

#include <string>

namespace oskaval {

// Returns the path for `narrow` (the system's file-name encoding, up to its
// first NUL) as QtCore names it. Throws std::bad_alloc.
QString fileNameOf(const std::string& narrow);

// Returns `path` in the system's file-name encoding, as a log line or the
// identifier rule reads it. Throws std::bad_alloc.
std::string narrowPathOf(const QString& path);

// Returns true when QtCore can name the file-name bytes `name`: decoding them
// from the system's file-name encoding and encoding the text again gives
// the same bytes. A path that is not, QtCore can neither open nor list.
// Throws std::bad_alloc.
bool isDecodableName(const QByteArray& name);

}  // namespace oskaval
