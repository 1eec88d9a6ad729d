// The warnings check leaves out and those it counts as errors.
#include "WarningRules.h"

#include <QDir>

#include <algorithm>

namespace oskaval::tool {

bool WarningRules::ignores(const QString& file, FaultCode code) const
{
    if (ignored.count(code) != 0)
        return true;
    // With no path rules the answer is already known, so the path need not be resolved.
    if (pathIgnores.empty())
        return false;
    // Patterns see an absolute path without dot segments: from /w, a/../b.xml is matched as
    // /w/b.xml.
    const QString path = QDir::cleanPath(QDir::current().absoluteFilePath(file));
    for (const PathIgnore& rule : pathIgnores)
        if (rule.ignored.count(code) != 0 && rule.pattern.match(path).hasMatch())
            return true;
    return false;
}

WarningRules::Applied WarningRules::applyTo(DocumentVerdict& verdict) const
{
    Applied applied;
    auto& warnings = verdict.warnings;
    const auto kept = std::remove_if(warnings.begin(), warnings.end(),
                                     [&](const Warning& warning) { return ignores(verdict.file, warning); });
    // Counted before erase() invalidates the iterator: of 5 warnings with 3 kept, 2 were ignored.
    applied.ignored = static_cast<std::size_t>(warnings.end() - kept);
    warnings.erase(kept, warnings.end());
    // Only warnings that were kept get here, so ignoring a code wins over counting it as an error.
    for (Warning& warning : warnings)
        if (promotes(warning)) {
            warning.error = true;
            ++applied.promoted;
        }
    return applied;
}

}  // namespace oskaval::tool
