/*
 * Turns a run's argument list into an Invocation or a single usage error, and holds the help text.
 * QCommandLineParser separates options from positional arguments; parseCommandLine() then applies
 * the tool's own rules in a fixed order: help, version and licenses first, then the values of
 * options, then the command and its arguments, and last which option belongs to which command. The
 * first rule broken ends the parse, so the order decides which message a user sees. The read
 * helpers fill the Invocation as they go and return a message, empty when all is well. A
 * half-filled Invocation never gets out, because failure() returns none.
 */
#include "CommandLine.h"

#include "catalogue/Faults.h"
#include "Escaping.h"
#include "catalogue/FileNames.h"
#include "catalogue/UuidText.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QFileInfo>

#include <optional>
#include <set>

#include <utility>

namespace oskaval::tool {
namespace {

// Turns an argument into the bytes the system would use for it as a file name, then escapes them.
// What the user typed reaches a message only through this function or quoted(), so a new message
// should use one of them too.
std::string text(const QString& s) { return escapedSystemText(systemFileName(s).toStdString()); }

// The quotes keep an empty argument visible in a message, as ''.
std::string quoted(const QString& s) { return "'" + text(s) + "'"; }

// One to five ASCII digits: the VersionNumber the shape takes.
bool isVersionText(const QString& s)
{
    // The test for empty text is needed because the loop below would let it pass. Leading zeros
    // are fine: "7" and "00042" are taken, "123456" is not.
    if (s.isEmpty() || s.size() > 5)
        return false;
    // Compares with '0' and '9' rather than asking QChar::isDigit(), which also accepts the digits
    // of other scripts. A sign, a space or a point fails too.
    for (const QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// Only the exact text "-" counts; "./-" is the name of a file.
bool isStandardInputArgument(const QString& s) { return s == QLatin1String("-"); }

// Takes a message without prefix or line end. The empty optional is what marks the failure; a
// successful parse returns an Invocation with an empty message instead.
ParsedCommandLine failure(const std::string& message) { return ParsedCommandLine{std::nullopt, "oskaval: " + message}; }

// The names are matched exactly by formatNamed(), for --format and --output alike. A format added
// here also has to be added by hand to kFormatList and to usageText().
const std::pair<const char*, Invocation::Format> kFormats[] = {
    {"text", Invocation::Format::Text},   {"json", Invocation::Format::Json},
    {"gcc", Invocation::Format::Gcc},     {"github", Invocation::Format::Github},
    {"sarif", Invocation::Format::Sarif}, {"gitlab", Invocation::Format::Gitlab},
};

const char kFormatList[] = "text, json, gcc, github, sarif and gitlab";

// The format named `name`, if it is one.
std::optional<Invocation::Format> formatNamed(const QString& name)
{
    // Case counts, so "JSON" is no format, and neither is empty text; both end in nullopt, which
    // the callers word as "unknown format".
    for (const auto& [known, format] : kFormats)
        if (name == QLatin1String(known))
            return format;
    return std::nullopt;
}

// Reads --format and --json into `invocation`; returns the usage error, or
// an empty text.
std::string readFormat(const QStringList& values, bool json, Invocation& invocation)
{
    // A repeat is refused even when both values are the same, so no value is dropped silently.
    if (values.size() > 1)
        return "--format is given more than once";
    // Set before the values are looked at, because --json alone leaves through the next test. With
    // neither option the Invocation keeps the format it was made with.
    if (json)
        invocation.format = Invocation::Format::Json;
    if (values.isEmpty())
        return std::string();
    if (const std::optional<Invocation::Format> format = formatNamed(values.first())) {
        // --json together with --format json is accepted as saying the same thing twice; --json
        // with --format gcc is an error.
        if (json && *format != Invocation::Format::Json)
            return "--json is --format json; give one format";
        invocation.format = *format;
        return std::string();
    }
    return "unknown format " + quoted(values.first()) + "; the formats are " + kFormatList;
}

// Reads every --output FORMAT=FILE into `invocation`; returns the usage
// error, or an empty text.
std::string readOutputs(const QStringList& values, Invocation& invocation)
{
    // Holds absolute paths, so that one file named in two ways is noticed. In the folder /tmp,
    // json=r.txt and sarif=/tmp/r.txt both become /tmp/r.txt, and the second is refused: two
    // reports would otherwise go to one file.
    std::set<QString> files;
    for (const QString& value : values) {
        // The first '=' divides the value, so a file name may hold more of them: "json=a=b.json"
        // is the format json and the file a=b.json. With "=x" the format is empty and is refused
        // as unknown.
        const int equals = value.indexOf(QLatin1Char('='));
        if (equals < 0)
            return "--output takes FORMAT=FILE, not " + quoted(value);
        const QString file = value.mid(equals + 1);
        const std::optional<Invocation::Format> format = formatNamed(value.left(equals));
        if (!format)
            return "unknown format " + quoted(value.left(equals)) + " in --output; the formats are " + kFormatList;
        // Catches "json=" and "json=-". Standard output already has a report of its own, and two
        // reports mixed there could not be told apart.
        if (file.isEmpty() || file == QLatin1String("-"))
            return "--output " + text(value) + " names no file; standard output's report is --format's";
        if (!files.insert(QFileInfo(file).absoluteFilePath()).second)
            return "--output names " + quoted(file) + " more than once";
        // Keeps the path as it was typed; the absolute form serves only the comparison above. The
        // order of the options is kept.
        invocation.outputs.emplace_back(*format, file);
    }
    return std::string();
}

// Reads every --ignore CODE[,CODE...] into `invocation`; returns the usage
// error, or an empty text. Only a warning can be ignored: what refuses a
// document, or fails the walk, decides the check.
std::string readIgnored(const QStringList& values, Invocation& invocation)
{
    // Codes add up over repeated options and over commas within one. split() keeps empty parts, so
    // a comma at the end leads to a lookup of empty text as well.
    for (const QString& value : values)
        for (const QString& code : value.split(QLatin1Char(','))) {
            const FaultEntry* const entry = findFault(code.toStdString());
            if (!entry)
                return quoted(code) + " is not a code of oskaval; 'oskaval explain' lists every code";
            // The message says which kind of code it is, since a known code that may not be
            // ignored would otherwise look like a misspelt one.
            if (entry->severity != Severity::Warning)
                return quoted(code) + " is the code of " +
                       (entry->severity == Severity::WalkFailure
                            ? std::string("a failure of the walk")
                            : "a document not taken (" + std::string(faultKind(*entry)) + ")") +
                       "; only warnings can be ignored";
            // Stores the entry's id, not the typed text. Codes taken before a bad one are already
            // in the Invocation by then, which does no harm because the error discards it.
            invocation.ignored.insert(entry->id);
        }
    return std::string();
}

}  // namespace

// `arguments` has to begin with the program's name, as QCoreApplication::arguments() does: the
// parser skips the first element, so a list without it would lose the command. The result holds
// either an Invocation and an empty message, or no Invocation and the message to print.
ParsedCommandLine parseCommandLine(const QStringList& arguments)
{
    QCommandLineParser parser;
    // The third argument, a value name, is what makes an option take a value; options without one
    // are plain switches. The descriptions stay empty because usageText() supplies the help.
    const QCommandLineOption varPath(QStringLiteral("var-path"), QString(), QStringLiteral("DIR"));
    const QCommandLineOption config(QStringLiteral("config"), QString(), QStringLiteral("FILE"));
    const QCommandLineOption json(QStringLiteral("json"));
    const QCommandLineOption format(QStringLiteral("format"), QString(), QStringLiteral("FORMAT"));
    const QCommandLineOption ignore(QStringLiteral("ignore"), QString(), QStringLiteral("CODE"));
    const QCommandLineOption quiet(QStringList{QStringLiteral("q"), QStringLiteral("quiet")});
    const QCommandLineOption strict(QStringLiteral("strict"));
    const QCommandLineOption output(QStringLiteral("output"), QString(), QStringLiteral("FORMAT=FILE"));
    const QCommandLineOption stdinFilename(QStringLiteral("stdin-filename"), QString(), QStringLiteral("PATH"));
    const QCommandLineOption noConfig(QStringLiteral("no-config"));
    // Language clients that start a server "over stdio" often add it.
    const QCommandLineOption stdio(QStringLiteral("stdio"));
    const QCommandLineOption diff(QStringLiteral("diff"));
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringLiteral("version"));
    const QCommandLineOption licenses(QStringLiteral("licenses"));
    // Help and version are registered like any other option, so the parser only records them and
    // the code below decides what they do.
    parser.addOptions({varPath, config, json, format, ignore, quiet, strict, output, stdinFilename, noConfig, stdio,
                       diff, help, version, licenses});

    // parse() reports an error by returning false, where process() would print it and end the
    // program itself; this way usage errors take the same route as the tool's own.
    if (!parser.parse(arguments)) {
        const QStringList unknown = parser.unknownOptionNames();
        // The parser gives names without their dashes, so they are put back by length. It reads a
        // single dash as a row of one-letter options: "-quiet" is q, u, i, e and t, and the
        // message names -u, the first unknown one.
        if (!unknown.isEmpty())
            return failure("unknown option " + std::string(unknown.first().size() == 1 ? "-" : "--") +
                           text(unknown.first()) + "; try 'oskaval --help'");
        // Qt's own wording, e.g. "Missing value after '--var-path'."
        QString reason = parser.errorText();
        // Fits Qt's sentence to the form of the other messages: the example above comes out as
        // "oskaval: missing value after '--var-path'".
        if (reason.endsWith(QLatin1Char('.')))
            reason.chop(1);
        // The test guards the access to the first character, which empty text does not have.
        if (!reason.isEmpty())
            reason[0] = reason[0].toLower();
        return failure(text(reason));
    }

    Invocation invocation;
    // Comes before the checks of values and commands, so "oskaval --help --format nosuch" still
    // prints help, and no command is needed. An unknown option has already failed above. Of the
    // three, help wins over version, and version over licenses.
    if (parser.isSet(help)) {
        invocation.command = Invocation::Command::Help;
        return ParsedCommandLine{invocation, std::string()};
    }
    if (parser.isSet(version)) {
        invocation.command = Invocation::Command::Version;
        return ParsedCommandLine{invocation, std::string()};
    }
    if (parser.isSet(licenses)) {
        invocation.command = Invocation::Command::Licenses;
        return ParsedCommandLine{invocation, std::string()};
    }

    for (const QCommandLineOption* option : {&varPath, &config}) {
        const QStringList values = parser.values(*option);
        // The parser's value() would return just the last of several values, so a repeat is
        // reported rather than letting one DIR or FILE displace another unnoticed.
        if (values.size() > 1)
            return failure("--" + text(option->names().first()) + " is given more than once");
        // The address tells which of the two options the loop is at, and the conditional picks the
        // member to assign. An empty value is stored as well, and so counts as given in the test
        // for both below.
        if (!values.isEmpty())
            (option == &varPath ? invocation.varPath : invocation.config) = values.first();
    }
    if (invocation.varPath && invocation.config)
        return failure("give either --var-path or --config, not both");
    if (const std::string error = readFormat(parser.values(format), parser.isSet(json), invocation); !error.empty())
        return failure(error);
    if (const std::string error = readIgnored(parser.values(ignore), invocation); !error.empty())
        return failure(error);
    if (const std::string error = readOutputs(parser.values(output), invocation); !error.empty())
        return failure(error);
    if (parser.values(stdinFilename).size() > 1)
        return failure("--stdin-filename is given more than once");
    if (parser.isSet(stdinFilename)) {
        invocation.stdinFilename = parser.value(stdinFilename);
        // An empty PATH names nothing, and "-" would make standard input stand for itself. Whether
        // standard input is among the arguments can only be checked further down, once the command
        // is known.
        if (invocation.stdinFilename->isEmpty() || isStandardInputArgument(*invocation.stdinFilename))
            return failure("--stdin-filename needs the PATH of the file that standard input stands for");
    }
    invocation.noConfig = parser.isSet(noConfig);
    // Has to be asked of the parser, because the Invocation cannot tell --format text from the
    // default. fix, new, explain and lsp refuse the option itself, even with the value text.
    const bool formatGiven = parser.isSet(json) || parser.isSet(format);
    invocation.quiet = parser.isSet(quiet);
    invocation.strict = parser.isSet(strict);
    invocation.diff = parser.isSet(diff);

    QStringList positional = parser.positionalArguments();
    if (positional.isEmpty())
        return failure(
            "no command given; the commands are list, show, check, fix, new, explain and lsp (try 'oskaval --help')");
    // Taking the command off the list leaves only its arguments, so "show U --json" stores just U.
    // Options have been removed by the parser wherever they stood.
    const QString command = positional.takeFirst();
    invocation.arguments = positional;

    if (command == QLatin1String("list")) {
        invocation.command = Invocation::Command::List;
        if (!positional.isEmpty())
            return failure("list takes no arguments, but " + quoted(positional.first()) + " was given");
    } else if (command == QLatin1String("show")) {
        invocation.command = Invocation::Command::Show;
        // The tests run from the count to the content: first() and at(1) are read only once the
        // list is known to be long enough.
        if (positional.isEmpty())
            return failure("show needs the UUID of an offering");
        if (positional.size() > 1)
            return failure("show takes one UUID, but " + quoted(positional.at(1)) + " was given too");
        if (!isUuidText(positional.first()))
            return failure(quoted(positional.first()) + " is not a UUID; give 36 characters in the form "
                                                        "3f2b8c1e-6d4a-4e9b-a7c2-1b5e9d0f4a38");
    } else if (command == QLatin1String("check")) {
        // Sets no limit on its arguments: none at all is a valid call, and "-" is allowed among
        // them. The options that only check takes are tested after this chain.
        invocation.command = Invocation::Command::Check;
    } else if (command == QLatin1String("fix")) {
        invocation.command = Invocation::Command::Fix;
        if (formatGiven)
            return failure("fix writes text and takes no --json or --format");
        if (positional.contains(QStringLiteral("-")))
            return failure("fix writes documents in their place, and standard input has none; give a FILE");
    } else if (command == QLatin1String("new")) {
        invocation.command = Invocation::Command::New;
        if (invocation.varPath || invocation.config || formatGiven)
            return failure("new prints a document and takes no --var-path, --config, --json or --format");
        if (positional.isEmpty())
            return failure("new needs a VERSION of one to five digits, after an optional UUID");
        if (positional.size() > 2)
            return failure("new takes [UUID] VERSION, but " + quoted(positional.at(2)) + " was given too");
        // With two arguments the first must be the UUID and the last the VERSION; with one, it is
        // the VERSION.
        if (positional.size() == 2 && !isUuidText(positional.first()))
            return failure(quoted(positional.first()) + " is not a UUID; give 36 characters in the form "
                                                        "3f2b8c1e-6d4a-4e9b-a7c2-1b5e9d0f4a38");
        // A UUID alone would fail the next test anyway, but as a bad VersionNumber; this says what
        // is really missing.
        if (positional.size() == 1 && isUuidText(positional.first()))
            return failure("new needs a VERSION after the UUID");
        // last() is the VERSION in both forms. "new 12" passes, while a UUID followed by 123456
        // gets this far and fails on its sixth digit.
        if (!isVersionText(positional.last()))
            return failure(quoted(positional.last()) + " is not a VersionNumber; give one to five digits");
    } else if (command == QLatin1String("explain")) {
        invocation.command = Invocation::Command::Explain;
        if (invocation.varPath || invocation.config || formatGiven)
            return failure("explain prints what a code means and takes no --var-path, --config, --json or --format");
        if (positional.size() > 1)
            return failure("explain takes one CODE, but " + quoted(positional.at(1)) + " was given too");
        // Looking the code up here makes an unknown one a usage error before anything is printed.
        // Without a CODE the call is valid and lists them all.
        if (!positional.isEmpty() && !findFault(positional.first().toStdString()))
            return failure(quoted(positional.first()) +
                           " is not a code of oskaval; 'oskaval explain' lists every code");
    } else if (command == QLatin1String("lsp")) {
        invocation.command = Invocation::Command::Lsp;
        if (invocation.varPath || invocation.config || formatGiven)
            return failure("lsp serves on standard input and output and takes no --var-path, --config, --json or "
                           "--format: it finds each buffer's catalogue from the buffer's file");
        if (!positional.isEmpty())
            return failure("lsp takes no arguments, but " + quoted(positional.first()) + " was given");
    } else {
        // The commands are spelled out here, in the message for a missing command and in
        // usageText(); a new one needs a branch above and all three texts.
        return failure("unknown command " + quoted(command) +
                       "; the commands are list, show, check, fix, new, explain and lsp");
    }
    // From here on, each option is held against the command. This has to follow the chain above,
    // which sets the command, because an option may stand before it on the command line.
    if (invocation.quiet && invocation.command != Invocation::Command::Check)
        return failure("--quiet is an option of check only");
    if (parser.isSet(stdio) && invocation.command != Invocation::Command::Lsp)
        return failure("--stdio is an option of lsp only");
    if (invocation.strict && invocation.command != Invocation::Command::Check)
        return failure("--strict is an option of check only");
    if (!invocation.ignored.empty() && invocation.command != Invocation::Command::Check &&
        invocation.command != Invocation::Command::Fix)
        return failure("--ignore is an option of check and fix only");
    if (invocation.diff && invocation.command != Invocation::Command::Fix)
        return failure("--diff is an option of fix only");
    if (!invocation.outputs.empty() && invocation.command != Invocation::Command::Check)
        return failure("--output is an option of check only");
    if (invocation.noConfig && invocation.command != Invocation::Command::Check &&
        invocation.command != Invocation::Command::Fix)
        return failure("--no-config is an option of check and fix only");
    if (invocation.stdinFilename) {
        if (invocation.command != Invocation::Command::Check)
            return failure("--stdin-filename is an option of check only");
        // Exactly one "-" is required: with none, PATH would stand for nothing, and with two, the
        // same input would be asked for twice. "check a.xml -" passes, "check - -" does not.
        if (invocation.arguments.count(QStringLiteral("-")) != 1)
            return failure("--stdin-filename names the file that standard input stands for; give \"-\" once "
                           "among the FILEs");
    }
    // Relies on the order of the enumerators: whatever comes after Json counts as a format of
    // check only, so a new format of that kind has to be declared after it. Only list and show can
    // fail here, as the other commands have refused --format already. --json never gives a value
    // above Json, so the format named in the message is the one typed.
    if (invocation.format > Invocation::Format::Json && invocation.command != Invocation::Command::Check)
        return failure("--format " + text(parser.value(format)) + " is a format of check only; " + text(command) +
                       " writes text or json");
    return ParsedCommandLine{invocation, std::string()};
}

// Written by hand, as the parser's options have no descriptions to build help from. A change to an
// option, a format, a command or an exit status has to be repeated here; nothing checks that the
// two agree.
std::string usageText()
{
    // One literal made of adjacent pieces, so each line has to bring its own line end; the text
    // ends with one too.
    return "Usage: oskaval list [--var-path DIR | --config FILE] [--json | --format text|json]\n"
           "       oskaval show UUID [--var-path DIR | --config FILE] [--json | --format text|json]\n"
           "       oskaval check [FILE|DIR...] [--var-path DIR | --config FILE] [--json | --format FORMAT]\n"
           "                     [--output FORMAT=FILE]... [--ignore CODE[,CODE...]] [--quiet] [--strict]\n"
           "                     [--stdin-filename PATH] [--no-config]\n"
           "       oskaval fix [FILE|DIR...] [--var-path DIR | --config FILE] [--diff]\n"
           "                   [--ignore CODE[,CODE...]] [--no-config]\n"
           "       oskaval new [UUID] VERSION\n"
           "       oskaval explain [CODE]\n"
           "       oskaval lsp [--stdio]\n"
           "\n"
           "Shows what the service offering catalogue sees, why a document is not taken, and\n"
           "repairs what needs no author.\n"
           "\n"
           "Commands:\n"
           "  list          every offering, in the catalogue's order\n"
           "  show UUID     the offering whose document file name begins with UUID\n"
           "  check         what the catalogue does with every document below its update folder\n"
           "  check FILE|DIR...\n"
           "                what the catalogue does with each FILE (\"-\": standard input), and why;\n"
           "                a DIR: with every document below it, walked as the update folder is;\n"
           "                with --var-path or --config, as documents about to join that catalogue\n"
           "  fix [FILE|DIR...]\n"
           "                every mechanical repair of each document check would judge, written\n"
           "                only where the catalogue then takes the document; --diff prints the\n"
           "                repairs as a patch for git apply instead and writes nothing\n"
           "  new [UUID] VERSION\n"
           "                a valid document for UUID (a new one when left out) and VERSION\n"
           "  explain [CODE]\n"
           "                what the code of an explanation or warning means (all codes without CODE)\n"
           "  lsp           a language server on standard input and output: an editor's buffers\n"
           "                judged as check judges their files, with quick fixes\n"
           "\n"
           "Options (before or after the arguments):\n"
           "  --var-path DIR  take DIR as \"Directories/VarPath\": the catalogue reads DIR/updateinfo/\n"
           "  --config FILE   load the suite's INI configuration FILE ([Directories] VarPath=DIR)\n"
           "  --json          print JSON instead of text: --format json\n"
           "  --format FORMAT text (the default) or json; for check also gcc (FILE:LINE:COLUMN:\n"
           "                  error: MESSAGE [code] lines), github (GitHub Actions workflow\n"
           "                  commands), sarif (SARIF 2.1.0) or gitlab (GitLab Code Quality)\n"
           "  --output FORMAT=FILE\n"
           "                  check: write a report in FORMAT to FILE too, as its own run\n"
           "                  would (repeatable); standard output keeps --format\n"
           "  --ignore CODE[,CODE...]\n"
           "                  check: leave out the warnings of CODE, also from --strict's\n"
           "                  judgement (repeatable; a refusal cannot be ignored); fix:\n"
           "                  leave them unrepaired\n"
           "  -q, --quiet     check: leave out the documents taken without a warning\n"
           "  --strict        check: a warning fails the check (exit status 5)\n"
           "  --stdin-filename PATH\n"
           "                  check -: judge standard input as the file PATH, in its place\n"
           "  --no-config     check, fix: read no project file (.oskaval)\n"
           "  --diff          fix: print a patch, write nothing\n"
           "  --stdio         lsp: serve on standard input and output, as it does anyway\n"
           "  -h, --help      print this help and exit\n"
           "  --version       print the version and exit\n"
           "  --licenses      print the licenses of this program and of what it holds, and exit\n"
           "\n"
           "check prints SUCCESS with the ApplicationId and VersionNumber a document binds to,\n"
           "INVALID_CONTENT with the line and column where its text leaves the accepted shape,\n"
           "or LOAD_FAILED with the reason it cannot be read or parsed, then warnings (a file\n"
           "name that show cannot find, an ApplicationId bound twice, a name the catalogue\n"
           "passes over) and a last line that sums up. Each explanation and warning ends with\n"
           "its stable code in brackets. Lines and columns are 1-based; columns count bytes\n"
           "(in the github and sarif formats, UTF-16 code units).\n"
           "\n"
           "Exit status: 0 done; 1 show found no offering, or lsp ended without shutdown;\n"
           "2 or 3 the highest result of check (INVALID_CONTENT, LOAD_FAILED); 4 no update\n"
           "folder is configured, or it does not exist or cannot be read; 5 check --strict\n"
           "took every document but gave a warning; 64 usage error; 66 a FILE of check or\n"
           "fix does not exist or cannot be opened; 70 unexpected failure; 73 fix could not\n"
           "write a document; 74 output could not be written. fix: 0 every document is\n"
           "taken afterwards, 2 a fault needs its author.\n";
}

}  // namespace oskaval::tool
