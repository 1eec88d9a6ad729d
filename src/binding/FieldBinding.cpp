/*
 * Builds the backslash-separated paths that bindFields looks up.
 */
#include "FieldBinding.h"

namespace oskaval {

std::string joinPath(const std::string& prefix, const std::string& name)
{
    // Keeps top-level paths free of a leading backslash.
    if (prefix.empty())
        return name;
    return prefix + "\\" + name;
}

}  // namespace oskaval
