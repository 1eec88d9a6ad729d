// JsonParts.h - the parts of the client's messages that the server reads,
// taken as the protocol allows them to be missing or malformed: a member
// that is not there, a number that is no integer, a position of two such
// numbers.
//
// Threads: pure functions; any thread.
#pragma once

#include "Positions.h"

#include <QJsonObject>
#include <QJsonValue>

#include <cstdint>

namespace oskaval::tool::lsp {

// Returns the member at `path` ("a.b.c": a member of members) of `object`,
// undefined where one on the way is missing or no object. Throws
// std::bad_alloc.
QJsonValue member(const QJsonObject& object, const char* path);

// Returns `value` as an integer: 0 for what is no finite number, a number
// past +-9e15 as that bound, a fraction cut off. Throws nothing.
std::int64_t integerOf(const QJsonValue& value) noexcept;

// Returns the Position that `value` ({line, character}) holds, each part
// as integerOf() takes it. Throws nothing.
Position positionOf(const QJsonValue& value) noexcept;

// Returns true when the array `array` holds the string `wanted`. Throws
// std::bad_alloc.
bool arrayHolds(const QJsonValue& array, const char* wanted);

}  // namespace oskaval::tool::lsp
