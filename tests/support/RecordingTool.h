// RecordingTool.h - an IXMLTool that answers from a table and records calls.
//
// Installed as the serializer's factory for the life of a ToolFactoryScope,
// so that the binding can be watched call by call without a real parser.
#pragma once

#include <IXMLTool.h>
#include <SuiteProbe.h>

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

struct ToolScript {
    std::map<std::string, std::string> values;  // path -> text for getElementValue
    std::string rootName = "serviceOffering";
    int valueCount = 0;
    std::string throwOnPath;         // getElementValue throws for this path
    std::vector<std::string> calls;  // "factory", "value:<path>", "count", "root", "delete", ...
};

class RecordingTool : public IXMLTool {
public:
    explicit RecordingTool(ToolScript& script) : m_script(script) {}
    ~RecordingTool() override { m_script.calls.push_back("delete"); }

    std::string getRootElementName() override
    {
        m_script.calls.push_back("root");
        return m_script.rootName;
    }
    std::pair<bool, std::string> getElementValue(const std::string& path) override
    {
        m_script.calls.push_back("value:" + path);
        if (path == m_script.throwOnPath)
            throw std::runtime_error("tool fails at " + path);
        const auto found = m_script.values.find(path);
        if (found == m_script.values.end())
            return {false, ""};
        return {true, found->second};
    }
    bool getElementAttributes(const std::string& path, std::map<std::string, std::string>&) override
    {
        m_script.calls.push_back("attributes:" + path);
        return true;
    }
    bool containsElement(const std::string& path) override
    {
        m_script.calls.push_back("contains:" + path);
        return m_script.values.count(path) != 0;
    }
    int getValueCount() override
    {
        m_script.calls.push_back("count");
        return m_script.valueCount;
    }

private:
    ToolScript& m_script;
};

// Routes bootStrapCreate() to RecordingTools over `script` while it lives.
// With `factoryThrows`, the factory records its call and throws instead.
class ToolFactoryScope {
public:
    explicit ToolFactoryScope(ToolScript& script, bool factoryThrows = false)
    {
        suite_probe::setToolFactory([&script, factoryThrows](const std::string&, const boost::any&) -> IXMLTool* {
            script.calls.push_back("factory");
            if (factoryThrows)
                throw std::runtime_error("factory fails");
            return new RecordingTool(script);
        });
    }
    ~ToolFactoryScope() { suite_probe::setToolFactory(nullptr); }
};
