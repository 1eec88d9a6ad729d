// TextSinks.h - check's text and JSON reports (ReportSink.h).
//
// Text: each verdict as Printing.h words it, warnings on lines of their own,
// and the summary as the last line. JSON: one array of the verdicts'
// objects, written as they come; the summary goes to standard error.
//
// Ownership: each function returns a sink that belongs to the caller.
// Threads: one thread per sink.
#pragma once

#include "ReportSink.h"

#include <memory>

namespace oskaval::tool {

// Returns a new text sink. Throws std::bad_alloc.
std::unique_ptr<ReportSink> makeTextSink();
// Returns a new JSON sink. Throws std::bad_alloc.
std::unique_ptr<ReportSink> makeJsonSink();

}  // namespace oskaval::tool
