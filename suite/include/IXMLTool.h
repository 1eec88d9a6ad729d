// IXMLTool.h - the suite's XML serializer: the tool interface and its factory.
//
// bootStrapCreate() parses one document text into a tool that answers
// questions by path. A path is relative to the root element: element names
// joined by one backslash ("Outer\Inner"); "" is the root element itself. A
// last component "__nonevalue" designates the text content of the element
// named by the components before it ("__nonevalue" alone: the root's); every
// operation takes such a path as naming that element. Where several sibling
// elements share a name, a path follows the first of them. Names compare
// exactly (case included); an empty component names no element.
//
// The text content of an element is its own character data (child elements,
// comments and processing instructions skipped, CDATA sections included),
// with entity and character references decoded and line ends made LF, in
// UTF-8.
//
// Ownership: the caller owns the tool that bootStrapCreate() returns and
// deletes it through IXMLTool*; the tool holds its own parsed copy of what it
// needs, never a reference to the document text.
// Threads: a tool is used by one thread at a time; bootStrapCreate() may be
// called from any number of threads at once.
#pragma once

#include "SuiteExport.h"

#include <boost/any.hpp>

#include <cstddef>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>

class SUITE_API IXMLTool {
public:
    // Returns the name of the document's root element.
    virtual std::string getRootElementName() = 0;

    // Returns (true, text) when the document holds a value at `path`:
    // "X\__nonevalue" for the text content of an element X, or the path of an
    // element without child elements for its text content. Returns
    // (false, "") otherwise.
    virtual std::pair<bool, std::string> getElementValue(const std::string& path) = 0;

    // Replaces the contents of `attributes` with the attributes (name to
    // value, references decoded) of the element at `path` and returns true;
    // returns false and leaves the map as it was when there is no such element.
    virtual bool getElementAttributes(const std::string& path, std::map<std::string, std::string>& attributes) = 0;

    // Returns true when an element exists at `path` ("" is the root).
    virtual bool containsElement(const std::string& path) = 0;

    // Returns the number of values the document holds: one per element below
    // the root that has no child elements. A document whose every value was
    // looked up once gives as many successful lookups.
    virtual int getValueCount() = 0;

    // Releases the tool and everything it holds.
    virtual ~IXMLTool();
};

// Thrown by bootStrapCreate() for a text that is not a well-formed document.
// what() gives the parser's reason with the line and column (1-based; the
// column in bytes).
class SUITE_API XMLParseError : public std::runtime_error {
public:
    XMLParseError(const std::string& reason, unsigned long line, unsigned long column, std::size_t offset);
    ~XMLParseError() override;

    // Returns the parser's reason without the position.
    const std::string& reason() const { return m_reason; }
    // Returns the 1-based line of the fault in the text given.
    unsigned long line() const { return m_line; }
    // Returns the 1-based column of the fault in the text given, in bytes
    // from the start of its line (a multi-byte character counts each byte).
    unsigned long column() const { return m_column; }
    // Returns the 0-based offset of the fault in the text given, in bytes.
    std::size_t offset() const { return m_offset; }

private:
    std::string m_reason;
    unsigned long m_line;
    unsigned long m_column;
    std::size_t m_offset;
};

// Parses `document` and returns a new tool over it, owned by the caller; never
// null. `options` are accepted and ignored (the catalogue passes an int 0).
// Throws XMLParseError when the text is not a well-formed XML 1.0 document,
// std::bad_alloc when memory runs out, and std::length_error for a document
// whose parsed copy would pass 4 GiB. Entity expansion is bounded by the
// parser's guard against amplification; external entities are never loaded.
//
// The start of the text is read leniently: white space there (the six
// characters " \t\r\n\f\v") is skipped, and then a declaration of the form
// <?xml version="D[.D[.D]]"?> (one-digit parts; any characters other than
// ASCII letters, digits and "_" around "xml" and before "?>"; it ends at the
// first "?>") is accepted whatever its version, and the rest is read as
// UTF-8. A text without such a declaration goes to the parser as it stands,
// so a standard declaration with an encoding is honoured. Positions in errors
// refer to the whole text.
SUITE_API IXMLTool* bootStrapCreate(const std::string& document, const boost::any& options);
