// Fuzz target: the suite's serializer and the offering binding on any text.
// Parsing the text must give a tool or throw XMLParseError; every lookup on
// the tool must answer; binding the text into a record must return true or
// throw XMLParseError. Any other exception aborts, and the sanitizers catch
// crashes and leaks.
#include "binding/OfferingBinding.h"

#include <IXMLTool.h>
#include <ServiceOfferingEntity.h>

#include <boost/any.hpp>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <map>
#include <memory>
#include <string>

namespace {

[[noreturn]] void unexpected(const char* where, const char* what)
{
    std::fprintf(stderr, "%s: unexpected failure: %s\n", where, what);
    std::abort();
}

// Asks the tool everything a binding could ask it.
void askEverything(IXMLTool& tool)
{
    const std::string root = tool.getRootElementName();
    const char* const paths[] = {"",
                                 "__nonevalue",
                                 "ApplicationId",
                                 "ApplicationId\\__nonevalue",
                                 "VersionNumber",
                                 "VersionNumber\\__nonevalue",
                                 "ApplicationId\\VersionNumber",
                                 "\\",
                                 "\\\\"};
    for (const char* path : paths) {
        tool.getElementValue(path);
        tool.containsElement(path);
        std::map<std::string, std::string> attributes;
        tool.getElementAttributes(path, attributes);
    }
    tool.getElementValue(root);
    tool.getValueCount();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const boost::any options(0);

    try {
        const std::unique_ptr<IXMLTool> tool(bootStrapCreate(text, options));
        if (!tool)
            unexpected("bootStrapCreate", "returned null");
        askEverything(*tool);
    } catch (const XMLParseError&) {
    } catch (const std::exception& error) {
        unexpected("bootStrapCreate", error.what());
    } catch (...) {
        unexpected("bootStrapCreate", "an exception of no standard type");
    }

    try {
        ServiceOfferingEntity entity;
        if (!oskaval::deserializeEntity(text, entity, options, std::string()))
            unexpected("deserializeEntity", "returned false");
    } catch (const XMLParseError&) {
    } catch (const std::exception& error) {
        unexpected("deserializeEntity", error.what());
    } catch (...) {
        unexpected("deserializeEntity", "an exception of no standard type");
    }
    return 0;
}
