// oskaval check: what the catalogue does with each file, and why.
#include "Commands.h"

#include "CatalogueCheck.h"
#include "VerdictOutput.h"

#include <Logger.h>

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace oskaval::tool {
namespace {

// A note when the catalogue's folder walk would pass over a file of this
// name: it takes only names matching "*.xml" and leaves hidden ones out.
std::string nameNote(const QString& file)
{
    const QFileInfo info(file);
    const QString name = info.fileName();
    if (info.isFile() && (name.startsWith(QLatin1Char('.')) || !QDir::match(QStringLiteral("*.xml"), name)))
        return "oskaval: note: in an update folder the catalogue would pass over " + file.toLocal8Bit().toStdString() +
               ": it reads only files named *.xml that do not begin with a dot\n";
    return std::string();
}

}  // namespace

Outcome runCheck(const Invocation& invocation)
{
    CatalogueCheck catalogue;
    std::vector<DocumentVerdict> verdicts;
    Outcome outcome;
    for (const QString& file : invocation.arguments) {
        verdicts.push_back(catalogue.check(file));
        outcome.exitStatus = std::max(outcome.exitStatus, static_cast<int>(verdicts.back().result));
        outcome.err += nameNote(file);
    }
    outcome.out = invocation.json ? verdictsJson(verdicts) : verdictsText(verdicts);
    // Lines the library logged about something other than its temporary
    // copy (none are expected), as the logger would have written them.
    for (const std::string& line : catalogue.heldLines())
        outcome.err += Logger::formatDefaultLine(line);
    return outcome;
}

}  // namespace oskaval::tool
