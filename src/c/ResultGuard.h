// ResultGuard.h - how a call of the C interface keeps exceptions inside.
//
// Every exported function that can fail runs its body through guarded(),
// which turns whatever the catalogue, the suite or the standard library
// throws into a result code: no exception ever reaches a C caller. A body
// writes its outputs only once nothing more can throw, so a call that fails
// leaves them as they were.
#pragma once

#include "oskaval_c.h"

#include <new>

namespace oskaval_c {

// Returns what `body` returns; OSKAVAL_OUT_OF_MEMORY when it throws
// std::bad_alloc, OSKAVAL_INTERNAL_ERROR when it throws anything else.
template <class Body>
int guarded(Body&& body) noexcept
{
    try {
        return body();
    } catch (const std::bad_alloc&) {
        return OSKAVAL_OUT_OF_MEMORY;
    } catch (...) {
        return OSKAVAL_INTERNAL_ERROR;
    }
}

}  // namespace oskaval_c
