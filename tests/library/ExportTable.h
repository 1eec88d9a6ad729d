// ExportTable.h - the library's export table, as the tests of the built
// library on each platform compare it.
//
// Threads: constants and a pure function; any thread.
#pragma once

#include <set>
#include <string>

namespace export_table {

// Every name the library exports, demangled and then normalised.
const std::set<std::string>& names();

// Returns the demangled `name` with std::string spelled short, without ABI
// tags such as "[abi:cxx11]" and with "> >" written as ">>" whichever way the
// demangler writes them, so the table holds on either libstdc++ ABI.
std::string normalisedName(std::string name);

}  // namespace export_table
