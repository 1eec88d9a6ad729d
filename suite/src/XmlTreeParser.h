// XmlTreeParser.h - reads a document text into an XmlTree with expat.
//
// The text's start is read leniently (XmlDeclaration.h); everything after it
// must be a well-formed XML 1.0 document. Entity and character references are
// decoded, comments and processing instructions dropped, CDATA sections kept
// as text, and all text is UTF-8. Expat's guard against entity amplification
// stays on, and external entities are never loaded.
// Threads: parseXmlTree() may run on any number of threads at once; each
// thread keeps one expat parser and one set of working buffers of its own.
#pragma once

#include "XmlTree.h"

#include <string>

namespace suite_xml {

// Returns the tree of `document`, which it does not keep. Throws
// XMLParseError with expat's reason and the line and column in `document`
// when the text is not well-formed, std::bad_alloc when memory runs out and
// std::length_error for a document whose parsed copy would pass 4 GiB.
XmlTree parseXmlTree(const std::string& document);

}  // namespace suite_xml
