// MandatoryElementNotFound.h - thrown when a field marked mandatory is absent.
//
// The message is the path of the absent value, with no text around it. A
// value type: copyable, caught by a handler for std::exception.
#pragma once

#include <exception>
#include <string>

namespace oskaval {

class mandatory_element_not_found_exception : public std::exception {
public:
    explicit mandatory_element_not_found_exception(const char* message) : m_message(message) {}

    // Returns the path of the absent value.
    const char* what() const noexcept override { return m_message.c_str(); }

private:
    std::string m_message;
};

}  // namespace oskaval
