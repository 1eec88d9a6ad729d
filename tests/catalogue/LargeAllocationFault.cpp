/*
 * Routes the replaced operator new forms through one function that checks thread-local counters,
 * set and cleared by the fault object, before it turns to malloc.
 */
#include "LargeAllocationFault.h"

#include <cstdlib>
#include <new>

namespace {

thread_local std::size_t t_minimum = 0;  // 0: no fault armed
thread_local int t_allowed = 0;
thread_local int t_refused = 0;

void* allocate(std::size_t size)
{
    if (t_minimum != 0 && size >= t_minimum) {
        // With `allowed` at 2, two large requests pass and the third throws, as does each later
        // one while the fault lives.
        if (t_allowed == 0) {
            ++t_refused;
            throw std::bad_alloc();
        }
        --t_allowed;
    }
    // malloc(0) may return null, which would look like exhausted memory, so at least one byte is
    // requested.
    if (void* memory = std::malloc(size ? size : 1))
        return memory;
    throw std::bad_alloc();
}

}  // namespace

LargeAllocationFault::LargeAllocationFault(std::size_t minimumBytes, int allowed)
{
    t_minimum = minimumBytes;
    t_allowed = allowed;
    t_refused = 0;
}

LargeAllocationFault::~LargeAllocationFault() { t_minimum = 0; }

int LargeAllocationFault::refused() const { return t_refused; }

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
