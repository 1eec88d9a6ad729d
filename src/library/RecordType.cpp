// The record's getSerializableType() is defined in the suite's header; the
// library carries its body and exports it. This file is built with
// -fno-inline and without -fvisibility-inlines-hidden, so the direct call
// below makes the compiler emit the body here with default visibility.
#include <ServiceOfferingEntity.h>

namespace {
__attribute__((used)) std::string emitSerializableType(const ServiceOfferingEntity& entity)
{
    return entity.ServiceOfferingEntity::getSerializableType();
}
}  // namespace
