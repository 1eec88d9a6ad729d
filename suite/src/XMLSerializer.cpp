// The serializer's entry point: bootStrapCreate() parses a document into an
// XmlTool; the parsing lives in XmlTreeParser.cpp, the lookups in XmlTool.cpp.
#include <IXMLTool.h>

#include "ProbeHooks.h"
#include "XmlTool.h"
#include "XmlTreeParser.h"

#include <memory>

IXMLTool::~IXMLTool() = default;

XMLParseError::XMLParseError(const std::string& reason, unsigned long line, unsigned long column, std::size_t offset)
    : std::runtime_error(reason + " at line " + std::to_string(line) + ", column " + std::to_string(column)),
      m_reason(reason), m_line(line), m_column(column), m_offset(offset)
{}
XMLParseError::~XMLParseError() = default;

IXMLTool* bootStrapCreate(const std::string& document, const boost::any& options)
{
    IXMLTool* tool = nullptr;
    if (suite_probe::hook::createTool(document, options, tool))
        return tool;
    auto created = std::make_unique<suite_xml::XmlTool>(suite_xml::parseXmlTree(document));
    suite_probe::hook::toolCreated();
    return created.release();
}
