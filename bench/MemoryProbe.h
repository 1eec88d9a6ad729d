// MemoryProbe.h - how far a piece of work raised the process's memory.
//
// start() hands the allocator's free memory back to the system, resets the
// kernel's peak resident set mark and records the resident set and the heap
// in use; afterwards peakGrowth() gives the highest resident set reached
// since then, less the start, and heapGrowth() the heap in use now, less the
// start. Linux only (/proc/self/status and /proc/self/clear_refs).
//
// Threads: one thread; the peak mark is process-wide.
#pragma once

#include <cstddef>

namespace bench {

class MemoryProbe {
public:
    // Records the start. Returns false when the peak mark cannot be reset,
    // in which case peakGrowth() means nothing.
    bool start();

    // Returns the bytes by which the resident set peaked above the start.
    double peakGrowth() const;

    // Returns the heap bytes in use now, less those at the start.
    double heapGrowth() const;

private:
    double m_resident = 0;
    double m_heap = 0;
};

}  // namespace bench
