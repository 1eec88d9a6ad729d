// The C interface's calls of the catalogue: the folder, the listing, the
// lookup, the names of the results and the version.
#include "oskaval_c.h"

#include "NarrowText.h"
#include "ResultGuard.h"

#include <catalogue/Identifier.h>
#include <catalogue/ResultName.h>
#include <catalogue/UpdateFolder.h>

#include <ConfigurationManager.h>
#include <Oskaval.h>
#include <OskavalVersion.h>
#include <ServiceOfferingEntity.h>
#include <UUId.h>

#include <cstring>
#include <list>
#include <memory>
#include <string>
#include <vector>

// The codes the catalogue shares with this interface keep its values.
static_assert(int(OSKAVAL_SUCCESS) == int(Oskaval::SUCCESS), "SUCCESS");
static_assert(int(OSKAVAL_NOT_FOUND) == int(Oskaval::NOT_FOUND), "NOT_FOUND");
static_assert(int(OSKAVAL_INVALID_CONTENT) == int(Oskaval::INVALID_CONTENT), "INVALID_CONTENT");
static_assert(int(OSKAVAL_LOAD_FAILED) == int(Oskaval::LOAD_FAILED), "LOAD_FAILED");
static_assert(int(OSKAVAL_UPDATE_PATH_ERROR) == int(Oskaval::UPDATE_PATH_ERROR), "UPDATE_PATH_ERROR");

// The library's version as a number; the header spells the same number for
// what a host compiles against, so a release that forgets the header fails
// to build.
constexpr int kVersionNumber = OSKAVAL_VERSION_MAJOR * 1000000 + OSKAVAL_VERSION_MINOR * 1000 + OSKAVAL_VERSION_PATCH;
static_assert(OSKAVAL_C_VERSION_NUMBER == kVersionNumber,
              "OSKAVAL_C_VERSION_NUMBER in oskaval_c.h is not the project's version");

struct oskaval_offerings {
    struct Offering {
        std::string applicationId;
        unsigned version;
    };
    std::vector<Offering> offerings;
};

namespace {

// The length of an ApplicationId, which the shape check holds every loaded
// document to; the lookup's output has room for it and its NUL.
constexpr std::size_t kIdLength = oskaval::kIdentifierLength;

// Returns the process's one manager; throws std::bad_alloc when it cannot
// be made.
Oskaval& catalogue()
{
    Oskaval* manager = Singleton<Oskaval>::instance();
    if (manager == nullptr)
        throw std::bad_alloc();
    return *manager;
}

}  // namespace

extern "C" {

int OSKAVAL_C_CALL oskaval_set_var_path(const char* folder_utf8)
{
    if (folder_utf8 == nullptr)
        return OSKAVAL_INVALID_ARGUMENT;
    return oskaval_c::guarded([&]() -> int {
        std::string narrow;
        if (!oskaval_c::narrowFromUtf8(folder_utf8, narrow))
            return OSKAVAL_UNSPELLABLE_FOLDER;
        ConfigurationManager::getDefaultInstance(ConfigurationManager::DEFAULT_SCOPE)
            ->setValue(oskaval::kVarPathKey, narrow);
        return OSKAVAL_SUCCESS;
    });
}

int OSKAVAL_C_CALL oskaval_list(oskaval_offerings** out)
{
    if (out == nullptr)
        return OSKAVAL_INVALID_ARGUMENT;
    *out = nullptr;
    return oskaval_c::guarded([&]() -> int {
        const std::list<ServiceOfferingEntity> found = catalogue().getServiceOfferings();
        auto list = std::make_unique<oskaval_offerings>();
        list->offerings.reserve(found.size());
        for (const ServiceOfferingEntity& offering : found)
            list->offerings.push_back({offering.getApplicationID().getValue(), offering.getVersionNumber()});
        *out = list.release();
        return OSKAVAL_SUCCESS;
    });
}

size_t OSKAVAL_C_CALL oskaval_offerings_count(const oskaval_offerings* list)
{
    return list == nullptr ? 0 : list->offerings.size();
}

const char* OSKAVAL_C_CALL oskaval_offerings_application_id(const oskaval_offerings* list, size_t index)
{
    if (list == nullptr || index >= list->offerings.size())
        return nullptr;
    return list->offerings[index].applicationId.c_str();
}

unsigned OSKAVAL_C_CALL oskaval_offerings_version(const oskaval_offerings* list, size_t index)
{
    if (list == nullptr || index >= list->offerings.size())
        return 0;
    return list->offerings[index].version;
}

void OSKAVAL_C_CALL oskaval_offerings_free(oskaval_offerings* list) { delete list; }

int OSKAVAL_C_CALL oskaval_lookup(const char* uuid, char application_id[37], unsigned* version)
{
    if (uuid == nullptr)
        return OSKAVAL_INVALID_ARGUMENT;
    return oskaval_c::guarded([&]() -> int {
        ServiceOfferingEntity entity;
        const Oskaval::Error result = catalogue().getServiceOfferingEntity(UUId(uuid), entity);
        if (result != Oskaval::SUCCESS)
            return static_cast<int>(result);
        const std::string& id = entity.getApplicationID().getValue();
        // Never more than the caller's 37 bytes, whatever a record holds.
        if (id.size() > kIdLength)
            return OSKAVAL_INTERNAL_ERROR;
        if (application_id != nullptr)
            std::memcpy(application_id, id.c_str(), id.size() + 1);
        if (version != nullptr)
            *version = entity.getVersionNumber();
        return OSKAVAL_SUCCESS;
    });
}

const char* OSKAVAL_C_CALL oskaval_result_name(int result)
{
    // The catalogue's codes keep its names (static_asserts above).
    if (result >= OSKAVAL_SUCCESS && result <= OSKAVAL_UPDATE_PATH_ERROR)
        return oskaval::resultName(static_cast<Oskaval::Error>(result));
    switch (result) {
    case OSKAVAL_INVALID_ARGUMENT: return "INVALID_ARGUMENT";
    case OSKAVAL_OUT_OF_MEMORY: return "OUT_OF_MEMORY";
    case OSKAVAL_UNSPELLABLE_FOLDER: return "UNSPELLABLE_FOLDER";
    case OSKAVAL_INTERNAL_ERROR: return "INTERNAL_ERROR";
    default: return "UNKNOWN_RESULT";
    }
}

const char* OSKAVAL_C_CALL oskaval_version(void) { return OSKAVAL_VERSION_TEXT; }

int OSKAVAL_C_CALL oskaval_version_number(void) { return kVersionNumber; }

}  // extern "C"
