// ProgramOutput.h - runs a command-line tool and hands back what it printed.
//
// For tests that inspect the built library with the toolchain's own tools
// (nm, readelf, windres). The tool runs without a shell, so paths with spaces
// need no quoting.
// Threads: any thread; each call runs its own process.
#pragma once

#include <string>
#include <vector>

// Runs `program` with `arguments`, waits for it and returns its standard
// output. Throws std::runtime_error, carrying the tool's standard error, when
// it cannot be started, crashes or exits with a non-zero status.
std::string programOutput(const std::string& program, const std::vector<std::string>& arguments);

// Returns the lines of `text`, without their line ends; no empty last line.
std::vector<std::string> linesOf(const std::string& text);
