#include "CommandLine.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QUuid>

namespace oskaval::tool {
namespace {

std::string text(const QString& s) { return s.toLocal8Bit().toStdString(); }

std::string quoted(const QString& s) { return "'" + text(s) + "'"; }

// True for the 36-character 8-4-4-4-12 form in hexadecimal digits, either
// case: the form the catalogue's file names begin with.
bool isUuidText(const QString& s)
{
    const QUuid uuid = QUuid::fromString(s);
    return s.size() == 36 && uuid.toString(QUuid::WithoutBraces).compare(s, Qt::CaseInsensitive) == 0;
}

ParsedCommandLine failure(const std::string& message) { return ParsedCommandLine{std::nullopt, "oskaval: " + message}; }

}  // namespace

ParsedCommandLine parseCommandLine(const QStringList& arguments)
{
    QCommandLineParser parser;
    const QCommandLineOption varPath(QStringLiteral("var-path"), QString(), QStringLiteral("DIR"));
    const QCommandLineOption config(QStringLiteral("config"), QString(), QStringLiteral("FILE"));
    const QCommandLineOption json(QStringLiteral("json"));
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringLiteral("version"));
    parser.addOptions({varPath, config, json, help, version});

    if (!parser.parse(arguments)) {
        const QStringList unknown = parser.unknownOptionNames();
        if (!unknown.isEmpty())
            return failure("unknown option " + std::string(unknown.first().size() == 1 ? "-" : "--") +
                           text(unknown.first()) + "; try 'oskaval --help'");
        // Qt's own wording, e.g. "Missing value after '--var-path'."
        QString reason = parser.errorText();
        if (reason.endsWith(QLatin1Char('.')))
            reason.chop(1);
        if (!reason.isEmpty())
            reason[0] = reason[0].toLower();
        return failure(text(reason));
    }

    Invocation invocation;
    if (parser.isSet(help)) {
        invocation.command = Invocation::Command::Help;
        return ParsedCommandLine{invocation, std::string()};
    }
    if (parser.isSet(version)) {
        invocation.command = Invocation::Command::Version;
        return ParsedCommandLine{invocation, std::string()};
    }

    for (const QCommandLineOption* option : {&varPath, &config}) {
        const QStringList values = parser.values(*option);
        if (values.size() > 1)
            return failure("--" + text(option->names().first()) + " is given more than once");
        if (!values.isEmpty())
            (option == &varPath ? invocation.varPath : invocation.config) = values.first();
    }
    if (invocation.varPath && invocation.config)
        return failure("give either --var-path or --config, not both");
    invocation.json = parser.isSet(json);

    QStringList positional = parser.positionalArguments();
    if (positional.isEmpty())
        return failure("no command given; the commands are list, show and check (try 'oskaval --help')");
    const QString command = positional.takeFirst();
    invocation.arguments = positional;

    if (command == QLatin1String("list")) {
        invocation.command = Invocation::Command::List;
        if (!positional.isEmpty())
            return failure("list takes no arguments, but " + quoted(positional.first()) + " was given");
    } else if (command == QLatin1String("show")) {
        invocation.command = Invocation::Command::Show;
        if (positional.isEmpty())
            return failure("show needs the UUID of an offering");
        if (positional.size() > 1)
            return failure("show takes one UUID, but " + quoted(positional.at(1)) + " was given too");
        if (!isUuidText(positional.first()))
            return failure(quoted(positional.first()) +
                           " is not a UUID; give 36 characters in the form "
                           "3f2b8c1e-6d4a-4e9b-a7c2-1b5e9d0f4a38");
    } else if (command == QLatin1String("check")) {
        invocation.command = Invocation::Command::Check;
        if (positional.isEmpty())
            return failure("check needs at least one FILE");
        if (invocation.varPath || invocation.config)
            return failure("check reads each FILE as the catalogue would and takes no --var-path or --config");
    } else {
        return failure("unknown command " + quoted(command) + "; the commands are list, show and check");
    }
    return ParsedCommandLine{invocation, std::string()};
}

std::string usageText()
{
    return "Usage: oskaval list [--var-path DIR | --config FILE] [--json]\n"
           "       oskaval show UUID [--var-path DIR | --config FILE] [--json]\n"
           "       oskaval check FILE... [--json]\n"
           "\n"
           "Shows what the service offering catalogue sees, and why a document is not taken.\n"
           "\n"
           "Commands:\n"
           "  list          every offering, in the catalogue's order\n"
           "  show UUID     the offering whose document file name begins with UUID\n"
           "  check FILE... what the catalogue does with each FILE, and why\n"
           "\n"
           "Options (before or after the arguments):\n"
           "  --var-path DIR  take DIR as \"Directories/VarPath\": the catalogue reads DIR/updateinfo/\n"
           "  --config FILE   load the suite's INI configuration FILE ([Directories] VarPath=DIR)\n"
           "  --json          print JSON instead of text\n"
           "  -h, --help      print this help and exit\n"
           "  --version       print the version and exit\n"
           "\n"
           "check prints SUCCESS with the ApplicationId and VersionNumber a document binds to,\n"
           "INVALID_CONTENT with the line and column where its text leaves the accepted shape,\n"
           "or LOAD_FAILED with the reason it cannot be read or parsed. Lines and columns are\n"
           "1-based; columns count bytes.\n"
           "\n"
           "Exit status: 0 done; 1 show found no offering; 2 or 3 the highest result of check\n"
           "(INVALID_CONTENT, LOAD_FAILED); 4 no update folder is configured; 64 usage error.\n";
}

}  // namespace oskaval::tool
