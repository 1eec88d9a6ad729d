/*
 * Turns a result code into a string literal through one switch, so callers free nothing.
 */
#include "ResultName.h"

namespace oskaval {

const char* resultName(Oskaval::Error result) noexcept
{
    // Without a default label, compilers that check enum switches can warn when a new code lacks a
    // case.
    switch (result) {
    case Oskaval::SUCCESS: return "SUCCESS";
    case Oskaval::NOT_FOUND: return "NOT_FOUND";
    case Oskaval::INVALID_CONTENT: return "INVALID_CONTENT";
    case Oskaval::LOAD_FAILED: return "LOAD_FAILED";
    case Oskaval::UPDATE_PATH_ERROR: return "UPDATE_PATH_ERROR";
    }
    return nullptr;
}

}  // namespace oskaval
