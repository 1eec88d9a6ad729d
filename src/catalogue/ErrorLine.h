// ErrorLine.h - composes the catalogue's error lines.
//
// Every line the catalogue logs reads: the base name of the logging source
// file, "[", a fixed line number, "] -> ", the message. The base name is the
// compile-time path after its last slash or backslash, so a line never carries
// the build machine's folders. Pure functions; any thread.
#pragma once

#include <string>

namespace oskaval {

// Returns the part of `path` after its last '/' or '\\'; the whole path when it
// holds neither.
constexpr const char* sourceBaseName(const char* path)
{
    const char* base = path;
    for (const char* p = path; *p; ++p)
        if (*p == '/' || *p == '\\')
            base = p + 1;
    return base;
}

// Returns "<file>[<number>] -> <message>".
std::string composeErrorLine(const char* file, int number, const std::string& message);

}  // namespace oskaval

// The line for `message` logged from the current source file as `number`.
#define OSKAVAL_ERROR_LINE(number, message) \
    ::oskaval::composeErrorLine(::oskaval::sourceBaseName(__FILE__), (number), (message))
