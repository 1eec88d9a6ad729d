// ExportTable.h - the library's export table, and what the suite library may
// export, as the tests of the built libraries on each platform compare them.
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

// Returns true when the normalised `name` is part of the suite's interface:
// a member, the type information or the virtual table of a class that the
// suite's installed headers declare, or bootStrapCreate().
bool isSuiteInterface(const std::string& name);

// Returns true when the normalised `name` is an instantiation of a standard
// library template (or its type information), which the compiler may emit
// with default visibility in any library that uses it.
bool isStandardInstantiation(const std::string& name);

// Returns the names in `exported` that belong to the tests' hooks (namespace
// suite_probe, named anywhere in the symbol), without their parameter lists.
std::set<std::string> hookNames(const std::set<std::string>& exported);

}  // namespace export_table
