// The exit cases' calls through the C interface: only <oskaval_c.h>.
#include "ExitCaseQueries.h"

#include <oskaval_c.h>

#include <chrono>
#include <thread>

bool setVarPath(const char* varPath) { return oskaval_set_var_path(varPath) == OSKAVAL_SUCCESS; }

long listOfferings()
{
    oskaval_offerings* list = nullptr;
    const int result = oskaval_list(&list);
    // -1 cannot be mistaken for a count, so an empty catalogue (0) stays distinct from a failure.
    if (result != OSKAVAL_SUCCESS)
        return -1;
    // The count is read before the free, which ends the list's life.
    const long count = static_cast<long>(oskaval_offerings_count(list));
    oskaval_offerings_free(list);
    return count;
}

int lookUp(const char* id)
{
    unsigned version = 0;
    return oskaval_lookup(id, nullptr, &version);
}

void setSlowLogHandler()
{
    // A lambda without captures converts to the plain function pointer that a C interface takes.
    oskaval_set_log_handler([](const char*, void*) { std::this_thread::sleep_for(std::chrono::milliseconds(1)); },
                            nullptr);
}
