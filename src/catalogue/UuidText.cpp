#include "UuidText.h"

#include <cstddef>
#include <cstdint>

namespace oskaval {
namespace {

constexpr int kLength = 36;

// True at the positions of the form's four hyphens.
constexpr unsigned char kHyphenAt[kLength] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0,
                                              1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

// Every character is judged without a branch and without stopping at the
// first that fails, so that the compiler can judge them side by side: a
// check runs this for every document it takes.
template <typename Char>
bool isUuidForm(const Char* s, std::size_t size)
{
    if (size != kLength)
        return false;
    unsigned misfits = 0;
    for (int i = 0; i < kLength; ++i) {
        const auto c = static_cast<std::uint32_t>(s[i]);
        const unsigned hex = static_cast<unsigned>(c - '0' < 10u) | static_cast<unsigned>((c | 0x20u) - 'a' < 6u);
        misfits |= kHyphenAt[i] != 0 ? static_cast<unsigned>(c != '-') : (hex ^ 1u);
    }
    return misfits == 0;
}

}  // namespace

bool isUuidText(const QString& s)
{
    return isUuidForm(reinterpret_cast<const char16_t*>(s.constData()), static_cast<std::size_t>(s.size()));
}

bool isUuidText(const std::string& s) { return isUuidForm(reinterpret_cast<const unsigned char*>(s.data()), s.size()); }

std::string quotedIdentifier(const std::string& id)
{
    if (isUuidText(id))
        return id;
    std::string quoted = "\"";
    for (const char c : id) {
        if (c == '"' || c == '\\')
            quoted += '\\';
        if (c == ':')
            quoted += "\\x3A";
        else
            quoted += c;
    }
    return quoted + '"';
}

}  // namespace oskaval
