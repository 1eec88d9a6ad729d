// OfferingBinding.h - binds an offering document into a ServiceOfferingEntity.
//
// The binding descriptions of ServiceOfferingEntity and UUId, and the entry
// deserializeEntity. Pure functions over the caller's record; any thread.
#pragma once

#include "FieldBinding.h"

#include <ServiceOfferingEntity.h>
#include <UUId.h>

#include <boost/any.hpp>

#include <string>

namespace oskaval {

template <>
struct BindingDescription<ServiceOfferingEntity> {
    static constexpr const char* rootName = "serviceOffering";
    static constexpr FieldRow<ServiceOfferingEntity> rows[] = {
        {"ApplicationId", false, &bindRow<&ServiceOfferingEntity::setApplicationID>},
        {"VersionNumber", false, &bindRow<&ServiceOfferingEntity::setVersionNumber>},
    };
};

template <>
struct BindingDescription<UUId> {
    static constexpr FieldRow<UUId> rows[] = {
        {"__nonevalue", false, &bindRow<&UUId::setValue>},
    };
};

// Fills `entity` from `document`: the identifier from the ApplicationId
// element's text (empty when absent), the version from VersionNumber (0 when
// absent or not a number), under `prefix`. `options` go to the serializer
// untouched. Returns true; throws what the serializer, the reader or the
// record's setters throw (XMLParseError for a malformed document), after the
// reader and its tool are released.
bool deserializeEntity(const std::string& document, ServiceOfferingEntity& entity, const boost::any& options,
                       const std::string& prefix);

}  // namespace oskaval
