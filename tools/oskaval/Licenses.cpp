#include "Licenses.h"

#include <cstddef>

namespace oskaval::tool {
namespace {

// The bytes of the build's license file (LicenseTexts.inc, which CMake writes
// when it configures), with a NUL after them.
const unsigned char kLicenseBytes[] = {
#include "LicenseTexts.inc"
    0};

}  // namespace

std::string_view licenseTexts()
{
    return std::string_view(reinterpret_cast<const char*>(kLicenseBytes), sizeof(kLicenseBytes) - 1);
}

}  // namespace oskaval::tool
