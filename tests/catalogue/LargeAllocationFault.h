// LargeAllocationFault.h - makes large allocations of the calling thread fail.
//
// The program that links LargeAllocationFault.cpp replaces the global
// operator new. While a LargeAllocationFault lives, its thread's allocations
// of at least a given size succeed a given number of times and then throw
// std::bad_alloc; every other allocation, and every other thread, is served
// as usual.
//
// Threads: a fault belongs to the thread that made it.
#pragma once

#include <cstddef>

class LargeAllocationFault {
public:
    LargeAllocationFault(std::size_t minimumBytes, int allowed);
    ~LargeAllocationFault();
    LargeAllocationFault(const LargeAllocationFault&) = delete;
    LargeAllocationFault& operator=(const LargeAllocationFault&) = delete;

    // Returns how many large allocations were refused so far.
    int refused() const;
};
