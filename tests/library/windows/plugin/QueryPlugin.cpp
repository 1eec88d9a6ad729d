// A plug-in as a host suite loads one: a DLL that links Oskaval.dll, and
// through it the suite's DLL and QtCore, so that freeing the plug-in unloads
// the catalogue with it. The host reaches it through two C functions.
#include <ConfigurationManager.h>
#include <Oskaval.h>
#include <UUId.h>

#include <exception>

// Sets "Directories/VarPath" to `varPath` (narrow, the ANSI code page).
extern "C" __declspec(dllexport) void pluginConfigure(const char* varPath)
{
    ConfigurationManager::getDefaultInstance(ConfigurationManager::DEFAULT_SCOPE)
        ->setValue("Directories/VarPath", varPath);
}

// Lists every offering and looks up `id`. Returns the number listed when the
// lookup succeeds, -1 when it does not, -2 when a query threw.
extern "C" __declspec(dllexport) int pluginQuery(const char* id)
{
    try {
        Oskaval* catalogue = Singleton<Oskaval>::instance();
        const int listed = static_cast<int>(catalogue->getServiceOfferings().size());
        ServiceOfferingEntity entity;
        return catalogue->getServiceOfferingEntity(UUId(id), entity) == Oskaval::SUCCESS ? listed : -1;
    } catch (const std::exception&) {
        return -2;
    }
}
