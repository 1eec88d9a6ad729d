// JsonPieces.h - the pieces of JSON text that oskaval writes a bit at a
// time: a string's contents, an element of an indented array.
//
// Threads: pure functions; any thread.
#pragma once

#include <QJsonObject>

#include <string>

namespace oskaval::tool {

// Returns `text` as it stands inside a JSON string, without the quotes.
// Throws std::bad_alloc.
std::string jsonStringContents(const std::string& text);

// Returns the JSON text of `object` as an element of an indented array,
// without a line end: every line four blanks further in.
std::string arrayElement(const QJsonObject& object);

}  // namespace oskaval::tool
