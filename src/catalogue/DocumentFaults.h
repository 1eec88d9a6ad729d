// DocumentFaults.h - every fault of a document, in document order (a
// parser's fault, met once the shape's are mended, last).
//
// The first fault is the explainer's (ShapeExplainer.h) or the parser's, as
// the verdict has always given it. After it the text is taken up again: the
// fault is mended in a copy of the text (ShapeRepairs.h) and the copy
// explained again, so each further fault is found where the text stops
// fitting once the faults before it are out of the way; its place and its
// repair are mapped back into the file's own bytes. A fault that cannot be
// mended (UTF-16, which hides what a UTF-8 reading would see; a shape
// mismatch other than an identifier's form) ends the list, and so does a copy that fits the
// shape: it is then parsed, and a parser's fault is the last one. At most
// kMostFaults faults are told, each costing one explanation of the text and
// a copy of it; of a document larger than kLargestReadOn only the first,
// so that a large document costs one explanation, as it always has (a
// repair applied and judged again finds the next).
//
// Threads: pure functions; any thread.
#pragma once

#include "Faults.h"

#include "DocumentLoad.h"
#include "DocumentText.h"
#include "Repair.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace oskaval {

// The most faults told of one document.
constexpr std::size_t kMostFaults = 16;
// The largest document, in bytes, that is taken up again after its first
// fault.
constexpr std::size_t kLargestReadOn = std::size_t(16) << 20;

// A fault as found, before it is placed for showing (Verdict.h).
struct FoundFault {
    FaultCode code;
    std::string message;
    std::optional<std::size_t> offset;  // its byte offset in the file's bytes, where it has one
    std::optional<Repair> repair;       // the repair the engine offers, for a mechanical fault
};

// Returns every fault of `document`, which the catalogue refused with
// `load` (a fault of the shape, the parse or the binding; nothing for a
// read fault), the first being the fault the verdict has always given.
// Throws std::bad_alloc, and what the catalogue's shape check throws.
std::vector<FoundFault> documentFaults(const DocumentText& document, const DocumentLoad& load);

}  // namespace oskaval
