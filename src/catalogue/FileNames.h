// FileNames.h - file names as the user typed them, byte for byte.
//
// On a POSIX system a file name is a string of bytes that need not be valid
// in the locale's encoding (a name written on another system, or by a
// program that did not care). QtCore decodes names through that encoding
// and turns what does not decode into U+FFFD, so such a file could be
// neither opened nor named. The tool therefore decodes its arguments as
// QFile::decodeName() does, but keeps each byte that does not decode as a
// lone surrogate, U+DC80 to U+DCFF, which no decoded text holds; a name of
// the tool turns back into the very bytes that were given with
// systemFileName(). Names that decode are left exactly as QtCore gives them.
// On Windows names are UTF-16 and arguments come as the system holds them.
//
// Threads: pure functions; any thread.
#pragma once

#include <QByteArray>
#include <QString>

namespace oskaval {

// Returns the program argument `argument` (in the system's encoding) as a
// QString that systemFileName() turns back into the same bytes. Throws
// std::bad_alloc.
QString argumentFromSystem(const QByteArray& argument);

// Returns `name` in the system's file-name encoding: QFile::encodeName(),
// with the bytes that argumentFromSystem() kept given back as they were.
// Throws std::bad_alloc.
QByteArray systemFileName(const QString& name);

// Returns true when `name` names a regular file (or a link to one), false
// otherwise. Throws std::bad_alloc.
bool namesRegularFile(const QString& name);

// Returns true when `name` names a folder (or a link to one), false
// otherwise; by its bytes, also where they do not decode. Throws
// std::bad_alloc.
bool namesFolder(const QString& name);

// Returns the folder that the file `systemPath` (bytes) is named in: its
// path up to the last separator, "/" for a file at the root, "." for a bare
// name. Throws std::bad_alloc.
QByteArray folderNamedIn(const QByteArray& systemPath);

// Returns true when the real path of `systemPath` (links resolved) lies
// below the real path of the folder `systemFolder`, both bytes in the
// file-name encoding; false when it lies elsewhere, or when either cannot
// be resolved. Throws std::bad_alloc.
bool liesWithin(const QByteArray& systemPath, const QByteArray& systemFolder);

// Returns true when the file that the tool names `file` (its bytes
// `systemFile`) lies below the real path of `systemFolder`, as liesWithin()
// says; on Windows by the file's wide name, which its narrow name in the
// ANSI code page may not spell. Throws std::bad_alloc.
bool liesWithin(const QString& file, const QByteArray& systemFile, const QByteArray& systemFolder);

// Returns true when `name` holds bytes that argumentFromSystem() kept
// because they do not decode in the system's file-name encoding: QtCore,
// and so the catalogue's walk, cannot name such a file. Always false on
// Windows. Throws nothing.
bool holdsUndecodableBytes(const QString& name) noexcept;

// Returns the real path of the file or folder `name` (as the tool names
// it): links resolved, "." and ".." gone, as the tool names it too; on
// POSIX systems by its bytes. Returns an empty string when the system
// cannot resolve it (it does not exist, a link leads nowhere). Throws
// std::bad_alloc.
QString realPathOf(const QString& name);

// Returns true when `name` itself is a symbolic link (not what it leads
// to), false otherwise. Throws std::bad_alloc.
bool namesLink(const QString& name);

// For the platforms' files: true for a character that stands for a byte
// argumentFromSystem() kept; liesWithin() of the platform. Throw as above.
bool isKeptByte(QChar c) noexcept;
bool liesWithinSystem(const QString& file, const QByteArray& systemFile, const QByteArray& systemFolder);

}  // namespace oskaval
