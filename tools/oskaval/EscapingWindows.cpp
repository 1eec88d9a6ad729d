// Escaping on Windows: names are UTF-16 and the system's words are in the
// ANSI code page, and a command line quotes as cmd.exe and the C runtime
// read it back.
#include "Escaping.h"

#include <QString>

namespace oskaval::tool {

QString jsonText(const std::string& text) { return QString::fromStdString(text); }

QString jsonSystemText(const std::string& text)
{
    return QString::fromLocal8Bit(text.data(), static_cast<int>(text.size()));
}

std::string escapedSystemText(const std::string& text)
{
    return escapedText(QString::fromLocal8Bit(text.data(), static_cast<int>(text.size())).toStdString());
}

// As cmd.exe and the C runtime read a command line back: double quotes
// hold the rest (a Windows name holds no double quote). Backslashes before
// the closing quote are doubled, or the runtime would read the last of them
// as escaping the quote.
std::string quotedArgument(const std::string& argument)
{
    const std::size_t kept = argument.find_last_not_of('\\') + 1;
    return "\"" + argument + std::string(argument.size() - kept, '\\') + "\"";
}

}  // namespace oskaval::tool
