// XmlDeclaration.h - the lenient start of a document text.
//
// Before the XML parser sees a text, the white space " \t\r\n\f\v" at its
// start is passed over, and then a loose XML declaration
// <?xml version="D[.D[.D]]"?> (one-digit parts, any non-word characters
// where the usual form has blanks) when one stands there. The parser reads
// the rest; lines it reports are carried back to the whole text.
// Threads: both functions may run on any number of threads at once.
#pragma once

#include <cstddef>

namespace suite_xml {

// What was passed over at the start of a text.
struct DocumentStart {
    std::size_t skipped = 0;          // bytes before the part that the parser reads
    bool declarationSkipped = false;  // a loose declaration was among them: read the rest as UTF-8
    unsigned long lineBreaks = 0;     // line breaks (LF, CR or CR LF) within the skipped bytes
};

// Returns what lies before the part of [begin, end) that the parser reads:
// the leading white space, followed by a loose declaration if the text has
// one there. A declaration ends at the first "?>" after its version; one that
// holds a NUL character is not taken as such. Throws nothing.
DocumentStart readDocumentStart(const char* begin, const char* end);

// Returns the 1-based line in the whole text of the 1-based `line` that the
// parser reported in the part after `start`.
unsigned long lineInText(const DocumentStart& start, unsigned long line);

}  // namespace suite_xml
