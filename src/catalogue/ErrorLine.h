// ErrorLine.h - the catalogue's error lines: their numbers, messages and
// form, in one place.
//
// Every line the catalogue logs reads: the base name of the logging source
// file, "[", a fixed line number, "] -> ", the message. There are three:
// 103 (no update folder), 131 (a lookup found nothing) and 213 (a document
// cannot be read). The manager's source file logs all of them, and checks
// at compile time that its base name is kManagerSource; the oskaval tool
// composes the same lines here when it says what the library would log.
// Pure functions; any thread.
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

// Returns true when the texts `a` and `b` are equal; for compile-time checks.
constexpr bool sameText(const char* a, const char* b)
{
    for (; *a && *a == *b; ++a, ++b) {
    }
    return *a == *b;
}

// The base name of the source file that logs every line.
inline constexpr char kManagerSource[] = "Oskaval.cpp";

// The lines' numbers.
enum ErrorLineNumber { kUpdatePathLine = 103, kNotFoundLine = 131, kCannotOpenLine = 213 };

// Returns "<file>[<number>] -> <message>". Throws std::bad_alloc.
std::string composeErrorLine(const char* file, int number, const std::string& message);

// Return the three lines, headed by kManagerSource; `narrowPath` is the
// document's path in the system's file-name encoding. Throw std::bad_alloc.
std::string updatePathErrorLine();                               // 103
std::string notFoundErrorLine();                                 // 131
std::string cannotOpenErrorLine(const std::string& narrowPath);  // 213

}  // namespace oskaval
