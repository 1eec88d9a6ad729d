// The record's getSerializableType() is defined in the suite's header; the
// library carries its body and exports it. This file is built without
// inlining (GCC and Clang: -fno-inline, and without
// -fvisibility-inlines-hidden; MSVC: /Ob0), so the direct call below makes
// the compiler emit the body here, visible to the export table. The caller
// itself has external linkage, so every compiler keeps it; nothing calls it.
#include <ServiceOfferingEntity.h>

namespace oskaval {

std::string emitSerializableType(const ServiceOfferingEntity& entity);

std::string emitSerializableType(const ServiceOfferingEntity& entity)
{
    return entity.ServiceOfferingEntity::getSerializableType();
}

}  // namespace oskaval
