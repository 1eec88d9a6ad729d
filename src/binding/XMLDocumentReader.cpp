#include "XMLDocumentReader.h"

namespace oskaval {

XMLDocumentReader::XMLDocumentReader(bool strict, const std::string& document,
                                     const std::string& rootName, const boost::any& options)
    : m_rootName(rootName),
      m_tool(bootStrapCreate(document, options)),
      m_found(0),
      m_missing(0),
      m_invalid(0),
      m_strict(strict),
      m_stream(std::ios::in | std::ios::out)
{
    m_stream.setf(std::ios::scientific, std::ios::floatfield);
    m_stream.precision(30);
}

XMLDocumentReader::~XMLDocumentReader()
{
    if (m_tool)
        delete m_tool;
}

bool XMLDocumentReader::exists(const std::string& path)
{
    return m_tool->containsElement(path);
}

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
    m_stream.clear();
    m_stream.str(value.second);
    unsigned int number = 0;
    m_stream >> number;
    // The whole text must be the number: the extraction worked and nothing
    // is left behind it.
    if (!m_stream.fail() && m_stream.peek() == std::char_traits<char>::eof()) {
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
