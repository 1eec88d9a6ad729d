// Differential fuzz target: the catalogue's shape check against the check
// command's explainer and against the shape as first written. On every input
// the check and the explainer must give the same verdict, for the text as
// given (explainText) and for the same bytes read as a document file
// (explainDocument, judged against the check of the text a file read gives),
// and the check the verdict of the shape as first written wherever that
// completes. A failing verdict must come with a place inside the input and a
// message. Every fault of a document that fails (DocumentFaults.h) begins
// with the explainer's, lies inside the input, in document order, and its
// repairs apply together. Any difference aborts; so does an exception.
#include "OskavalTestPeer.h"
#include "ReferenceShape.h"

#include <catalogue/DocumentFaults.h>
#include <catalogue/DocumentText.h>
#include <catalogue/ShapeExplainer.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>

namespace {

[[noreturn]] void mismatch(const char* what, const std::string& input)
{
    std::fprintf(stderr, "shape verdicts differ: %s (input of %zu bytes)\n", what, input.size());
    std::abort();
}

// The check's verdict. The check neither throws nor gives up on any text:
// an exception leaves this function and ends the run as a finding.
int checkVerdict(const std::string& text) { return OskavalTestPeer::isValid(text) ? 1 : 0; }

// The verdict of the shape as first written, or nothing where it gives up
// on Boost.Regex's limits (a std::runtime_error).
int referenceVerdict(const std::string& text)
{
    try {
        return reference_shape::verdict(text) ? 1 : 0;
    } catch (const std::runtime_error&) {
        return -1;
    }
}

void compare(const char* what, int checked, const oskaval::ShapeFinding& found, std::size_t inputSize,
             const std::string& input)
{
    if (checked != (found.fits ? 1 : 0))
        mismatch(what, input);
    if (!found.fits && (found.offset > inputSize || found.message.empty()))
        mismatch("a failing verdict without a place or a message", input);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);

    const int checked = checkVerdict(input);
    compare("text", checked, oskaval::explainText(input), input.size(), input);
    const int reference = referenceVerdict(input);
    if (reference >= 0 && reference != checked)
        mismatch("the check against the shape as first written", input);

    const oskaval::DocumentText document(input);
    const int checkedFile = checkVerdict(document.catalogueText());
    const oskaval::ShapeFinding finding = oskaval::explainDocument(document);
    compare("document file", checkedFile, finding, input.size(), input);
    if (!finding.fits) {
        oskaval::DocumentLoad load;
        load.fault = oskaval::FaultCode::ShapeMismatch;
        const std::vector<oskaval::FoundFault> faults = oskaval::documentFaults(document, load);
        if (faults.empty() || faults.front().code != finding.code || faults.front().offset != finding.offset)
            mismatch("the first of every fault against the explainer's", input);
        std::vector<oskaval::Edit> edits;
        std::optional<std::size_t> last;
        for (const oskaval::FoundFault& fault : faults) {
            if (fault.offset && *fault.offset > input.size())
                mismatch("a fault outside the input", input);
            // The parser's fault, met in the copy once the shape's faults
            // are mended, comes last wherever it lies.
            const bool parsers = &fault == &faults.back() &&
                                 oskaval::faultEntry(fault.code).step == oskaval::FaultStep::Parse;
            if (fault.offset && last && *fault.offset < *last && !parsers)
                mismatch("faults out of document order", input);
            if (fault.offset)
                last = fault.offset;
            if (fault.repair)
                edits.insert(edits.end(), fault.repair->edits.begin(), fault.repair->edits.end());
        }
        if (!oskaval::applyEdits(input, edits))
            mismatch("repairs that overlap", input);
    }
    return 0;
}
