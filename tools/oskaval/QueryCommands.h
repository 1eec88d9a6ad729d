// QueryCommands.h - list and show: the catalogue's two questions, asked of
// its engine.
//
// Each walks the catalogue once with the engine (catalogue/CatalogueWalk.h),
// which judges each document with the catalogue's own loading function:
// list writes every offering taken, show the one a lookup returns (the
// lookup's winner comes from the engine's lookup rule), each saying on
// standard error what was not taken and where the walk failed.
//
// Threads: one thread; the process-wide configuration and logger are used.
#pragma once

#include "CommandLine.h"

namespace oskaval::tool {

// list: every offering of the configured catalogue, as a table or JSON.
// Returns 0, or the exit status of a catalogue that cannot be pointed at.
// Throws OutputError when a write fails.
int runList(const Invocation& invocation);

// show: the offering a lookup of the identifier returns. Returns 0, or
// kExitNotFound with why each candidate was refused, or the exit status of
// a catalogue that cannot be pointed at. Throws OutputError when a write
// fails.
int runShow(const Invocation& invocation);

}  // namespace oskaval::tool
