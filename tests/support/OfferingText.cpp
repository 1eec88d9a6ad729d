/*
 * Joins the texts by plain concatenation without escaping, so markup in an argument reaches the
 * document as it is.
 */
#include "OfferingText.h"

std::string offeringBody(const std::string& id, const std::string& version)
{
    return "<serviceOffering>\n  <ApplicationId>" + id + "</ApplicationId>\n  <VersionNumber>" + version +
           "</VersionNumber>\n</serviceOffering>";
}

std::string offeringDocument(const std::string& applicationId, unsigned version)
{
    return "<?xml version=\"1.0\"?>\n" + offeringBody(applicationId, std::to_string(version)) + "\n";
}

std::string withCrLf(const std::string& text)
{
    std::string out;
    // A CR already before a line feed is kept, so CR LF becomes CR CR LF.
    for (char c : text)
        out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return out;
}
