// UUId.h - the suite's identifier type.
//
// A UUId holds its text exactly as it was given; nothing is checked or
// normalised and nothing throws. Two identifiers are equal when their texts
// are equal with ASCII letters compared without regard to case, since UUID
// text is case-insensitive.
//
// Threads: a value type; distinct objects may be used on distinct threads.
#pragma once

#include "SuiteExport.h"

#include <string>

class SUITE_API UUId {
public:
    // An identifier with the empty text.
    UUId();
    // An identifier holding `text` unchanged.
    explicit UUId(const std::string& text);

    // Replaces the text with `text`.
    void setValue(const std::string& text);
    // Returns the text as it was given.
    const std::string& getValue() const;

    // Returns true when both texts are equal, ASCII letters compared
    // case-insensitively; false otherwise.
    bool operator==(const UUId& other) const;
    bool operator!=(const UUId& other) const { return !(*this == other); }

private:
    std::string m_value;
};
