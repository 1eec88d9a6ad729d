// The exit cases' calls through the C++ interface.
#include "ExitCaseQueries.h"

#include <ConfigurationManager.h>
#include <Logger.h>
#include <Oskaval.h>
#include <ServiceOfferingEntity.h>
#include <Singleton.h>
#include <UUId.h>

#include <chrono>
#include <thread>

bool setVarPath(const char* varPath)
{
    ConfigurationManager::getDefaultInstance(ConfigurationManager::DEFAULT_SCOPE)
        ->setValue("Directories/VarPath", varPath);
    // No refusal is detected here, so the host's check of this result passes for every folder.
    return true;
}

long listOfferings() { return static_cast<long>(Singleton<Oskaval>::instance()->getServiceOfferings().size()); }

int lookUp(const char* id)
{
    ServiceOfferingEntity entity;
    // The entity is filled only to be dropped; the enum converts to the int code that the host
    // prints.
    return Singleton<Oskaval>::instance()->getServiceOfferingEntity(UUId(id), entity);
}

void setSlowLogHandler()
{
    // The sleep stretches each logged line, so a fork is likelier to land during one.
    Logger::getDefaultInstance()->setSink(
        [](const std::string&) { std::this_thread::sleep_for(std::chrono::milliseconds(1)); });
}
