// oskaval: the command-line host of the offering catalogue.
#include "Commands.h"

#include <QString>
#include <QStringList>

#include <cstdio>
#include <exception>
#include <string>

namespace {

void write(std::FILE* stream, const std::string& text)
{
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fflush(stream);
}

}  // namespace

int main(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));

    oskaval::tool::Outcome outcome;
    try {
        outcome = oskaval::tool::runOskaval(arguments);
    } catch (const std::exception& error) {
        outcome = oskaval::tool::Outcome{oskaval::tool::kExitInternal, std::string(),
                                         std::string("oskaval: ") + error.what() + "\n"};
    }
    write(stdout, outcome.out);
    write(stderr, outcome.err);
    return outcome.exitStatus;
}
