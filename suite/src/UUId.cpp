#include <UUId.h>

UUId::UUId() = default;

UUId::UUId(const std::string& text) : m_value(text) {}

void UUId::setValue(const std::string& text) { m_value = text; }

const std::string& UUId::getValue() const { return m_value; }

bool UUId::operator==(const UUId& other) const
{
    if (m_value.size() != other.m_value.size())
        return false;
    // ASCII-only folding: the result must not depend on the process's locale.
    const auto fold = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    for (std::string::size_type i = 0; i < m_value.size(); ++i)
        if (fold(m_value[i]) != fold(other.m_value[i]))
            return false;
    return true;
}
