#include <UnencodedString.h>

UnencodedString::UnencodedString(const UnencodedString& other) : m_value(other.m_value) {}

UnencodedString::~UnencodedString() {}

UnencodedString& UnencodedString::operator=(const UnencodedString& other)
{
    m_value = other.m_value;
    return *this;
}
