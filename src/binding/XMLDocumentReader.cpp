#include "XMLDocumentReader.h"

#include <limits>

namespace oskaval {
namespace {

// Stores in `out` the value of `text` and returns true when the text is
// nothing but decimal digits, within 32 bits; returns false for any other
// text, which the stream then converts. For such a text the stream's answer
// is this one whatever its locale: a digit is never a sign, a blank or a
// thousands separator.
bool plainNumber(const std::string& text, unsigned int& out)
{
    if (text.empty())
        return false;
    unsigned long long number = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
        number = number * 10 + static_cast<unsigned>(c - '0');
        if (number > std::numeric_limits<unsigned int>::max())
            return false;
    }
    out = static_cast<unsigned int>(number);
    return true;
}

}  // namespace

XMLDocumentReader::XMLDocumentReader(bool strict, const std::string& document, const std::string& rootName,
                                     const boost::any& options)
    : m_rootName(rootName), m_tool(bootStrapCreate(document, options)), m_found(0), m_missing(0), m_invalid(0),
      m_strict(strict)
{}

XMLDocumentReader::~XMLDocumentReader()
{
    if (m_tool)
        delete m_tool;
}

bool XMLDocumentReader::exists(const std::string& path) { return m_tool->containsElement(path); }

bool XMLDocumentReader::readValue(const std::string& path, std::string& out)
{
    std::pair<bool, std::string> value = m_tool->getElementValue(path);
    if (!value.first) {
        ++m_missing;
        return false;
    }
    ++m_found;
    out = std::move(value.second);
    return true;
}

bool XMLDocumentReader::readValue(const std::string& path, unsigned int& out)
{
    const std::pair<bool, std::string> value = m_tool->getElementValue(path);
    if (!value.first) {
        ++m_missing;
        out = 0;
        return false;
    }
    ++m_found;
    if (plainNumber(value.second, out))
        return true;
    if (!m_stream) {
        m_stream.emplace(std::ios::in | std::ios::out);
        m_stream->setf(std::ios::scientific, std::ios::floatfield);
        m_stream->precision(30);
    }
    m_stream->clear();
    m_stream->str(value.second);
    unsigned int number = 0;
    *m_stream >> number;
    // The whole text must be the number: the extraction worked and nothing
    // is left behind it.
    if (!m_stream->fail() && m_stream->peek() == std::char_traits<char>::eof()) {
        out = number;
        return true;
    }
    ++m_invalid;
    out = 0;
    return false;
}

bool XMLDocumentReader::finish()
{
    if (!m_strict)
        return true;
    const int count = m_tool->getValueCount();
    const std::string root = m_tool->getRootElementName();
    return root == m_rootName && count == m_found && m_missing + m_invalid == 0;
}

bool XMLDocumentReader::finishWithAttributes(std::map<std::string, std::string>& attributes)
{
    m_tool->getElementAttributes("", attributes);
    return finish();
}

}  // namespace oskaval
