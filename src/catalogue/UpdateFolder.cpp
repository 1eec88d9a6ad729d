// The update folder: the configured value, "/", "updateinfo/".
#include "CatalogueFiles.h"

#include <ConfigurationManager.h>

namespace oskaval {

const char kVarPathKey[] = "Directories/VarPath";
const char kUpdateFolderName[] = "updateinfo/";
const char kDocumentPattern[] = "*.xml";

bool appendUpdateFolder(std::string& value)
{
    // "" + "/updateinfo/" would be a folder below the root of the file
    // system, which no configuration means.
    if (value.empty())
        return false;
    value += "/";
    value += kUpdateFolderName;
    return true;
}

bool lookUpUpdateFolder(std::string& path)
{
    const ConfigurationManager::Scope scope = ConfigurationManager::DEFAULT_SCOPE;
    ConfigurationManager* configuration = ConfigurationManager::getDefaultInstance(scope);
    return configuration->getValue(kVarPathKey, path) == 0 && appendUpdateFolder(path);
}

}  // namespace oskaval
