// HardShapeTexts.h - texts built to be hard for a backtracking matcher of the
// offering shape, in any size.
//
// Each is a long run of non-word characters where the shape could end one
// part in many places (a declaration's "?>" repeated, "?" repeated, "<?"
// and dashes before the root, "<" before the declaration, blanks before a
// closing tag), followed by a
// tail that fails, so that a matcher that tries every place again costs time
// quadratic in the run. Every one of them fails the shape. The tests check
// them and the benchmarks time them.
//
// Header only. Threads: constant data and pure functions; any thread.
#pragma once

#include <cstddef>
#include <string>

namespace hard_shape_texts {

// Returns `unit` repeated until the text holds at least `size` bytes.
inline std::string repeated(const std::string& unit, std::size_t size)
{
    std::string text;
    text.reserve(size + unit.size());
    while (text.size() < size)
        text += unit;
    return text;
}

// The part of a valid document before its closing tag.
inline const char kBodyBeforeTheEnd[] =
    "<serviceOffering>\n  <ApplicationId>6f9619ff-8b86-d011-b42d-00c04fc964ff</ApplicationId>\n"
    "  <VersionNumber>3</VersionNumber>\n";

struct HardText {
    const char* name;
    std::string (*make)(std::size_t runSize);  // the text, with a run of about runSize bytes
};

inline const HardText kHardTexts[] = {
    {"repeated_declaration_end",
     [](std::size_t size) { return "<?xml version=\"1\"" + repeated("?>", size) + " <serviceOffering>x"; }},
    {"repeated_blank_declaration_end",
     [](std::size_t size) { return "<?xml version=\"1\"" + repeated(" ?>", size) + " <serviceOffering>x"; }},
    {"repeated_question_mark",
     [](std::size_t size) { return "<?xml version=\"1.0\"" + repeated("?", size) + " <serviceOffering>x"; }},
    {"run_before_a_failing_root",
     [](std::size_t size) { return "<?xml version=\"1.0\"?>" + repeated("<? ->", size) + "<serviceOffering>x"; }},
    {"run_before_the_declaration",
     [](std::size_t size) { return repeated("<", size) + "<?xml version=\"1.0\"?>\n" + kBodyBeforeTheEnd; }},
    {"run_inside_the_root",
     [](std::size_t size) { return "<serviceOffering>" + repeated("\xC3\xA9 ", size) + "<ApplicationId>x"; }},
    {"run_before_a_failing_end",
     [](std::size_t size) {
         return "<?xml version=\"1.0\"?>\n" + std::string(kBodyBeforeTheEnd) + repeated(" \n", size) +
                "</serviceOffering>x";
     }},
};

}  // namespace hard_shape_texts
