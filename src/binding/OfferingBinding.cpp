#include "OfferingBinding.h"

namespace oskaval {

bool deserializeEntity(const std::string& document, ServiceOfferingEntity& entity, const boost::any& options,
                       const std::string& prefix)
{
    bool result = false;
    try {
        XMLDocumentReader reader(false, document, BindingDescription<ServiceOfferingEntity>::rootName, options);
        bindFields(reader, entity, prefix);
        // The record has no attribute member, so the final check is finish().
        result = reader.finish();
    } catch (...) {
        // Rethrown from a handler so that the reader is always unwound first.
        throw;
    }
    return result;
}

}  // namespace oskaval
