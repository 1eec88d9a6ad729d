// Oskaval::readDirectoryFileNames: the candidate documents of one query.
#include <Oskaval.h>

#include "DocumentWalk.h"
#include "PathNames.h"
#include "ExitGate.h"

std::list<QString> Oskaval::readDirectoryFileNames(const std::string& dir, const std::string& pattern)
{
    // QtCore's walk under the exit gate (ExitGate.h). Refused, on the thread
    // that is ending the process, the walk finds nothing.
    const oskaval::ExitGate::Pass step(oskaval::moduleGate(), oskaval::ExitGate::WALK);
    if (!step.admitted())
        return {};
    return oskaval::listDocumentFiles(oskaval::fileNameOf(dir), QString::fromLatin1(pattern.c_str()));
}
