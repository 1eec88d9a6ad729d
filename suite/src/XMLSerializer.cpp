// Placeholder until the expat-based tool lands.
#include <IXMLTool.h>

#include "ProbeCounters.h"

IXMLTool::~IXMLTool() = default;

XMLParseError::XMLParseError(const std::string& reason, unsigned long line, unsigned long column)
    : std::runtime_error(reason + " at line " + std::to_string(line) + ", column " + std::to_string(column)),
      m_reason(reason), m_line(line), m_column(column) {}
XMLParseError::~XMLParseError() = default;

IXMLTool* bootStrapCreate(const std::string& document, const boost::any& options)
{
    IXMLTool* tool = nullptr;
    if (suite_probe::detail::createWithOverride(document, options, tool))
        return tool;
    throw XMLParseError("serializer not built", 1, 1);
}
