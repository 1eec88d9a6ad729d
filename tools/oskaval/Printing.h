// Printing.h - everything oskaval writes, and how.
//
// Every text from outside (file names, identifiers, explanations, the
// library's lines) is rendered through escapedText() in text and through
// jsonText() in JSON (Escaping.h). Each concern has a header of its own:
// the checked writes to standard output and standard error (Output.h), an
// offering as list and show print it (OfferingPrinting.h), a verdict as
// check prints it (VerdictPrinting.h), and the JSON pieces they share
// (JsonPieces.h); this header brings them together. A check's report is
// CheckReport's (CheckReport.h), one sink per format (ReportSink.h).
//
// Threads: one thread writes; the functions that only build text may run on
// any thread.
#pragma once

#include "JsonPieces.h"
#include "OfferingPrinting.h"
#include "Output.h"
#include "VerdictPrinting.h"
