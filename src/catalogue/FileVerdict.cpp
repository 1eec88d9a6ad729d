// One FILE's verdict and its own warnings, for the tool and the C interface.
#include "FileVerdict.h"

#include "DocumentWarnings.h"
#include "FileNames.h"

#include <QFileInfo>

#include <utility>

namespace oskaval {

void addDocumentWarnings(DocumentVerdict& verdict, const QString& file, const WalkRule* walkRule)
{
    const bool named = !isStandardInput(file);
    if (named)
        if (const auto warning = misnamedWarning(verdict))
            verdict.warnings.push_back(*warning);
    if (const auto warning = notAUuidWarning(verdict))
        verdict.warnings.push_back(*warning);
    if (const auto warning = textAfterNulWarning(verdict))
        verdict.warnings.push_back(*warning);
    if (const auto warning = notPortableXmlWarning(verdict))
        verdict.warnings.push_back(*warning);
    if (named && walkRule)
        if (const auto warning = passedOverWarning(*walkRule, file))
            verdict.warnings.push_back(*warning);
}

DocumentVerdict checkFileAlone(const QString& file, const WalkRule& walkRule)
{
    DocumentVerdict verdict = checkDocument(file);
    addDocumentWarnings(verdict, file, &walkRule);
    placeWarnings(verdict);
    return verdict;
}

namespace {

// The warnings of a document judged from memory under the name `path`.
DocumentVerdict withWarningsAsFile(DocumentVerdict verdict, const QString& path, const WalkRule& walkRule)
{
    addDocumentWarnings(verdict, path, nullptr);
    // What lies at `path` now (a folder, a device) is not what is judged.
    if (!QFileInfo::exists(path) || namesRegularFile(path))
        if (const auto warning = passedOverNameWarning(walkRule, path))
            verdict.warnings.push_back(*warning);
    return verdict;
}

}  // namespace

DocumentVerdict judgeTextAsFile(std::string bytes, const QString& path, const WalkRule& walkRule)
{
    return withWarningsAsFile(checkBytes(path, std::move(bytes)), path, walkRule);
}

DocumentVerdict judgeStandardInputAsFile(const QString& path, const WalkRule& walkRule)
{
    return withWarningsAsFile(checkStandardInputAs(path), path, walkRule);
}

}  // namespace oskaval
