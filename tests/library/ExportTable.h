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

// The tests' hooks that the suite library's test variant exports besides its
// interface, without their parameter lists.
const std::set<std::string>& suiteHookNames();

// Returns the names in `exported` that belong to the tests' hooks (namespace
// suite_probe, named anywhere in the symbol), without their parameter lists.
std::set<std::string> hookNames(const std::set<std::string>& exported);

// Returns the names in `exported`, normalised, that the suite library has no
// business exporting: neither a member, the type information or the virtual
// table of a class that its installed headers declare, nor bootStrapCreate(),
// nor an instantiation of a standard library template (which the compiler may
// emit in any library that uses it), nor a hook.
std::set<std::string> foreignSuiteExports(const std::set<std::string>& exported);

// Returns the names in `exported` that are instantiations of a standard
// library template, or their type information or virtual tables.
std::set<std::string> standardInstantiations(const std::set<std::string>& exported);

}  // namespace export_table
