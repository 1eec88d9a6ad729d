// UnencodedString.h - a plain value wrapper around one std::string.
//
// Exported for users of the library; the catalogue itself never makes, takes
// or returns one. Copying copies the text, assigning assigns it.
// Threads: a value type; distinct objects may be used on distinct threads.
#pragma once

#include "OskavalExport.h"

#include <string>

class OSKAVAL_API UnencodedString {
public:
    UnencodedString() = default;
    // A copy holding its own text equal to `other`'s.
    UnencodedString(const UnencodedString& other);
    ~UnencodedString();
    // Gives this object `other`'s text and returns *this; self-assignment
    // leaves the text unchanged.
    UnencodedString& operator=(const UnencodedString& other);

    std::string m_value;
};
