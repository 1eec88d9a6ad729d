// ResultName.h - the names of the catalogue's result codes.
//
// "SUCCESS", "NOT_FOUND", "INVALID_CONTENT", "LOAD_FAILED",
// "UPDATE_PATH_ERROR": the one list, which the oskaval tool prints and the C
// interface's oskaval_result_name() returns for the codes it shares.
// Not installed. Threads: constant data; any thread.
#pragma once

#include <Oskaval.h>

namespace oskaval {

// Returns the name of `result`, or nullptr for a value that is no
// Oskaval::Error. The text is static. Throws nothing.
const char* resultName(Oskaval::Error result) noexcept;

}  // namespace oskaval
