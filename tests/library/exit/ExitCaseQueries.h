// ExitCaseQueries.h - the three calls that the exit cases' host makes, through
// the C++ interface (CppExitCaseQueries.cpp) or the C interface
// (CExitCaseQueries.cpp), so that one host program of each is built from
// the same cases (ExitCaseHost.cpp).
//
// Threads: any thread, at once.
#pragma once

// Points the catalogue at VAR_PATH. Returns false when it is refused.
bool setVarPath(const char* varPath);

// Lists the catalogue. Returns how many offerings it gave; -1 when the call
// failed (a code of the C interface's own).
long listOfferings();

// Sends the catalogue's lines to a handler that takes a millisecond for
// each and writes nothing, as one writing to a slow file would.
void setSlowLogHandler();

// Looks `id` up. Returns the result code (0 SUCCESS, 1 NOT_FOUND, ...).
int lookUp(const char* id);
