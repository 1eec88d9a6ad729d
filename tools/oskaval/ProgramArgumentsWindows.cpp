// The program's arguments on Windows: in UTF-16, from the command line.
#include "ProgramArguments.h"

#include "catalogue/FileNames.h"

#include <QByteArray>
#include <QString>

#include <windows.h>
#include <shellapi.h>

namespace oskaval::tool {

QStringList programArguments(int argc, char* argv[])
{
    QStringList arguments;
    // In UTF-16, as Windows holds them: argv has lost what the ANSI code
    // page cannot spell.
    int count = 0;
    if (wchar_t** const wide = CommandLineToArgvW(GetCommandLineW(), &count)) {
        for (int i = 0; i < count; ++i)
            arguments.append(QString::fromWCharArray(wide[i]));
        LocalFree(wide);
    }
    if (arguments.isEmpty())
        for (int i = 0; i < argc; ++i)
            arguments.append(oskaval::argumentFromSystem(QByteArray(argv[i])));
    return arguments;
}

}  // namespace oskaval::tool
