// XmlTool.h - the IXMLTool that bootStrapCreate() hands out.
//
// An XmlTool answers every question from the XmlTree it owns; it keeps no
// reference to the document text. No question changes it, so its members
// could run on several threads at once, though the interface promises only
// one thread at a time.
#pragma once

#include <IXMLTool.h>

#include "XmlTree.h"

namespace suite_xml {

class XmlTool final : public IXMLTool {
public:
    explicit XmlTool(XmlTree tree);
    XmlTool(const XmlTool&) = delete;
    XmlTool& operator=(const XmlTool&) = delete;
    ~XmlTool() override;

    std::string getRootElementName() override;
    std::pair<bool, std::string> getElementValue(const std::string& path) override;
    bool getElementAttributes(const std::string& path, std::map<std::string, std::string>& attributes) override;
    bool containsElement(const std::string& path) override;
    int getValueCount() override;

private:
    XmlTree m_tree;
};

}  // namespace suite_xml
