// Fuzz target: the UUID text check on any text. Its two forms (QString and
// narrow text) must agree with each other and with the 8-4-4-4-12 form in
// hexadecimal digits written as a regular expression; a difference aborts.
#include "catalogue/UuidText.h"

#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::regex form("[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}");
    const std::string text(reinterpret_cast<const char*>(data), size);
    const bool narrow = oskaval::isUuidText(text);
    const bool wide = oskaval::isUuidText(QString::fromUtf8(text.data(), static_cast<int>(text.size())));
    const bool expected = std::regex_match(text, form);
    // Text that is no UTF-8 decodes to other characters, never to a UUID's.
    if (narrow != expected || wide != expected) {
        std::fprintf(stderr, "uuid text: narrow %d, QString %d, expected %d\n", narrow, wide, expected);
        std::abort();
    }
    return 0;
}
