// ProgramArguments.h - the program's arguments as the tool takes them:
// FILE and DIR arguments are file names, kept as the system spells them.
//
// Threads: the main thread, at the start of the run.
#pragma once

#include <QStringList>

namespace oskaval::tool {

// Returns the arguments of the run, the program's name first, from main()'s
// `argc` and `argv`: on POSIX systems each by argumentFromSystem()
// (FileNames.h); on Windows in UTF-16 as the system holds them, and from
// `argv` only when the system gives none. Throws std::bad_alloc.
QStringList programArguments(int argc, char* argv[]);

}  // namespace oskaval::tool
