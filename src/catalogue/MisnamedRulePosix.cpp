// The misnamed-file warning's rule on POSIX systems: one a thread, freed at
// the thread's end.
#include "MisnamedRule.h"

#include <UUId.h>

namespace oskaval {
namespace {

thread_local LookupRule* t_misnamedRule = nullptr;
thread_local bool t_misnamedRuleGone = false;

struct MisnamedRuleOwner {
    ~MisnamedRuleOwner()
    {
        delete t_misnamedRule;
        t_misnamedRule = nullptr;
        t_misnamedRuleGone = true;
    }
};
thread_local MisnamedRuleOwner t_misnamedRuleOwner;

}  // namespace

LookupRule* threadMisnamedRule()
{
    if (t_misnamedRule != nullptr)
        return t_misnamedRule;
    if (t_misnamedRuleGone)
        return nullptr;
    MisnamedRuleOwner& owner = t_misnamedRuleOwner;  // its end registered first
    static_cast<void>(owner);
    t_misnamedRule = new LookupRule(UUId());
    return t_misnamedRule;
}

}  // namespace oskaval
