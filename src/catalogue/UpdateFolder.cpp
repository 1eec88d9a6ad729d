// The update folder: the configured value, "/", "updateinfo/".
#include "UpdateFolder.h"

#include <ConfigurationManager.h>

namespace oskaval {

const char kVarPathKey[] = "Directories/VarPath";
const char kUpdateFolderName[] = "updateinfo/";
const char kDocumentPattern[] = "*.xml";

bool appendUpdateFolder(std::string& value)
{
    // "" + "/updateinfo/" would be a folder below the root of the file
    // system, which no configuration means. A NUL ends every path the system
    // takes, so a value that holds one would name the folder before it
    // ("/" for "/\0"), not one below an "updateinfo/".
    if (value.empty() || value.find('\0') != std::string::npos)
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
