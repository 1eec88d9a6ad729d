#include "UuidText.h"

namespace oskaval::tool {
namespace {

template <typename Text, typename CodeOf>
bool isUuidForm(const Text& s, CodeOf codeOf)
{
    if (s.size() != 36)
        return false;
    for (int i = 0; i < 36; ++i) {
        const char32_t c = codeOf(s[i]);
        const bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
        const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        if (hyphen ? c != '-' : !hex)
            return false;
    }
    return true;
}

}  // namespace

bool isUuidText(const QString& s)
{
    return isUuidForm(s, [](QChar c) { return static_cast<char32_t>(c.unicode()); });
}

bool isUuidText(const std::string& s)
{
    return isUuidForm(s, [](char c) { return static_cast<char32_t>(static_cast<unsigned char>(c)); });
}

}  // namespace oskaval::tool
