/*
 * Builds offering texts by joining strings: offeringDocument() wraps offeringBody() in a
 * declaration and a final line feed, and the other functions rewrite a given text.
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
    // A line feed that already follows a carriage return gets another one.
    for (char c : text)
        out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return out;
}

std::string replacedAll(std::string text, const std::string& from, const std::string& to)
{
    // The search resumes behind the inserted text, so replacing "a" with "aa" ends. `from` must
    // not be empty.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}
