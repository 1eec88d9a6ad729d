// Licenses.h - the license texts the program carries, for `oskaval --licenses`.
//
// A program that holds other people's code (a static build holds QtCore,
// Boost.Regex, expat, glibc and the GCC runtime) carries their licenses with
// it, so that one file handed on is complete: the texts are compiled in from
// the file the build names (OSKAVAL_LICENSES_FILE), else the project's own
// LICENSE with a note that the libraries it loads carry their own.
//
// Threads: a constant; any thread.
#pragma once

#include <string_view>

namespace oskaval::tool {

// Returns the license texts, as the build gave them; never empty.
std::string_view licenseTexts();

}  // namespace oskaval::tool
