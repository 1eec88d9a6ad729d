// The program's arguments on POSIX systems: bytes, kept whether or not they
// decode.
#include "ProgramArguments.h"

#include "catalogue/FileNames.h"

#include <QByteArray>

namespace oskaval::tool {

QStringList programArguments(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(oskaval::argumentFromSystem(QByteArray(argv[i])));
    return arguments;
}

}  // namespace oskaval::tool
