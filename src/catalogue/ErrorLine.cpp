#include "ErrorLine.h"

namespace oskaval {

std::string composeErrorLine(const char* file, int number, const std::string& message)
{
    std::string line(file);
    line += '[';
    line += std::to_string(number);
    line += "] -> ";
    line += message;
    return line;
}

}  // namespace oskaval
