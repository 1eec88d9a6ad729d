// The misnamed-file warning's rule on Windows: none kept, each check makes
// its own (MisnamedRule.h says why).
#include "MisnamedRule.h"

namespace oskaval {

LookupRule* threadMisnamedRule() { return nullptr; }

}  // namespace oskaval
