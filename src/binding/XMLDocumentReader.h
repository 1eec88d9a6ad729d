// XMLDocumentReader.h - pulls typed values out of one document.
//
// A reader has the suite's serializer build an XML tool over the document
// text, asks it for values by path, converts them to the field types and
// counts what was found, what was absent and what failed conversion. The final
// check (finish) is lenient unless the reader is strict.
//
// Ownership: the reader owns its tool and deletes it exactly once when it is
// destroyed; it keeps no copy of the document text.
// Threads: one reader belongs to one binding call on one thread.
#pragma once

#include <IXMLTool.h>

#include <boost/any.hpp>

#include <map>
#include <optional>
#include <sstream>
#include <string>

namespace oskaval {

class XMLDocumentReader {
public:
    // Builds the tool over `document` with `options`. Exceptions from the
    // serializer (XMLParseError for a malformed text) pass to the caller.
    XMLDocumentReader(bool strict, const std::string& document, const std::string& rootName, const boost::any& options);
    // Deletes the tool.
    ~XMLDocumentReader();

    XMLDocumentReader(const XMLDocumentReader&) = delete;
    XMLDocumentReader& operator=(const XMLDocumentReader&) = delete;

    // Returns whether an element exists at `path`; counts nothing.
    bool exists(const std::string& path);

    // Returns true and stores the text when a value is present at `path`;
    // returns false and leaves `out` as it was when it is absent.
    bool readValue(const std::string& path, std::string& out);

    // Returns true and stores the number when a value is present at `path` and
    // is an unsigned decimal number (leading white space allowed, nothing
    // after the digits, within 32 bits). Returns false with `out` 0 otherwise.
    bool readValue(const std::string& path, unsigned int& out);

    // Binds the fields of a nested type T under `path` (see FieldBinding.h);
    // returns whether any of its fields was read.
    template <class T>
    bool readNested(const std::string& path, T& out);

    // Returns true only when the read of `out` succeeded and the attributes of
    // the element at `path` were then stored in `attributes`.
    template <class V>
    bool readValueWithAttributes(const std::string& path, V& out, std::map<std::string, std::string>& attributes);

    // Returns true unless strict, when it returns true only if the document's
    // root is the expected one, every value it holds was read once and nothing
    // was absent or invalid.
    bool finish();

    // Stores the root element's attributes (ignoring whether that worked), then
    // returns finish().
    bool finishWithAttributes(std::map<std::string, std::string>& attributes);

    int foundCount() const { return m_found; }
    int missingCount() const { return m_missing; }
    int invalidCount() const { return m_invalid; }

private:
    std::string m_rootName;
    IXMLTool* m_tool;
    int m_found;
    int m_missing;
    int m_invalid;
    bool m_strict;
    // The conversion stream, made when the first value that is not plain
    // digits is read and reused for every later one; plain digits, which is
    // what every document that passes the shape check holds, need none.
    std::optional<std::stringstream> m_stream;
};

template <class V>
bool XMLDocumentReader::readValueWithAttributes(const std::string& path, V& out,
                                                std::map<std::string, std::string>& attributes)
{
    if (!readValue(path, out))
        return false;
    return m_tool->getElementAttributes(path, attributes);
}

}  // namespace oskaval
