// Escaping on POSIX systems: names and the system's words are bytes, and a
// shell quotes with single quotes.
#include "Escaping.h"

#include "catalogue/FileNames.h"

#include <QByteArray>

namespace oskaval::tool {

QString jsonText(const std::string& text) { return argumentFromSystem(QByteArray::fromStdString(text)); }

QString jsonSystemText(const std::string& text) { return jsonText(text); }

std::string escapedSystemText(const std::string& text) { return escapedText(text); }

std::string quotedArgument(const std::string& argument)
{
    std::string quoted = "'";
    for (const char c : argument)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

}  // namespace oskaval::tool
