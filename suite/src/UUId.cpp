#include <UUId.h>

UUId::UUId() = default;

UUId::UUId(const std::string& text) : m_value(text) {}

void UUId::setValue(const std::string& text) { m_value = text; }

const std::string& UUId::getValue() const { return m_value; }

bool UUId::operator==(const UUId& other) const
{
    if (m_value.size() != other.m_value.size())
        return false;
    // ASCII-only folding: the result must not depend on the process's
    // locale. A lookup compares one identifier with every file name, most of
    // which differ at once: the first character is compared alone; the rest
    // without a branch or a stop at the first difference, so that the
    // compiler compares many at once.
    const auto fold = [](unsigned char c) {
        return static_cast<unsigned char>(c | (static_cast<unsigned char>(c - 'A') < 26u ? 0x20u : 0u));
    };
    const auto* const mine = reinterpret_cast<const unsigned char*>(m_value.data());
    const auto* const theirs = reinterpret_cast<const unsigned char*>(other.m_value.data());
    if (m_value.empty())
        return true;
    unsigned char differs = fold(mine[0]) ^ fold(theirs[0]);
    if (differs != 0)
        return false;
    for (std::string::size_type i = 1; i < m_value.size(); ++i)
        differs |= fold(mine[i]) ^ fold(theirs[i]);
    return differs == 0;
}
