// One FILE's verdict and its own warnings, for the tool and the C interface.
#include "FileVerdict.h"

#include "DocumentWarnings.h"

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
    if (named && walkRule)
        if (const auto warning = passedOverWarning(*walkRule, file))
            verdict.warnings.push_back(*warning);
}

DocumentVerdict checkFileAlone(const QString& file, const WalkRule& walkRule)
{
    DocumentVerdict verdict = checkDocument(file);
    addDocumentWarnings(verdict, file, &walkRule);
    return verdict;
}

}  // namespace oskaval
