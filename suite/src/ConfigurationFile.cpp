// Reading a configuration file's text once, without blocking on what the
// path names and without reading past a bound.
#include "ConfigurationFile.h"

#include "ConfigurationFileRead.h"

#include <new>
#include <utility>

namespace suite_configuration {
namespace configuration_read {

ConfigurationText failed(const std::string& shownPath, const std::string& why)
{
    ConfigurationText result;
    result.reason = "cannot read " + shownPath + ": " + why;
    return result;
}

std::string tooLarge()
{
    return "it holds more than " + std::to_string(kLargestConfigurationFile) +
           " bytes (1 MiB), the most a configuration file may hold";
}

// Read to the end, but never more than a piece past the bound: a file may
// yield more than its size says (those below /proc say 0), and a pipe says
// nothing. Whole pieces of 16 KiB, because some files below /proc refuse
// reads of odd sizes.
bounded_read::Bound boundOf(std::int64_t expected)
{
    bounded_read::Bound bound;
    bound.expected = expected;
    bound.limit = kLargestConfigurationFile;
    bound.granule = 16384;
    return bound;
}

// A failure of the system, not of the file named.
ConfigurationText failedBySystem(const std::string& shownPath, const std::string& why)
{
    ConfigurationText result = failed(shownPath, why);
    result.systemFailure = true;
    return result;
}

}  // namespace configuration_read

ConfigurationText readConfigurationText(const QString& fileName, const std::string& shownPath)
{
    ConfigurationText result;
    bounded_read::Outcome outcome = bounded_read::Outcome::FAILED;
    if (std::optional<ConfigurationText> failure = configuration_read::readFileText(fileName, shownPath, result.text,
                                                                                    outcome))
        return std::move(*failure);
    if (outcome == bounded_read::Outcome::OVER_LIMIT)
        return configuration_read::failed(shownPath, configuration_read::tooLarge());
    if (outcome == bounded_read::Outcome::NO_MEMORY)
        throw std::bad_alloc();
    result.read = true;
    return result;
}

}  // namespace suite_configuration
