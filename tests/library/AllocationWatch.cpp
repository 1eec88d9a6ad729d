// Replacements of the global operator new and delete that count, record and
// watch, on top of malloc and free. The array and nothrow forms of the
// standard library forward to these; the aligned forms are left alone (the
// catalogue allocates nothing over-aligned).
#include "AllocationWatch.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace allocation_watch {
namespace {

constexpr int kRecordSlots = 1024;

std::atomic<long> g_allocations{0};
std::atomic<long long> g_liveBytes{0};
std::atomic<bool> g_recording{false};
std::atomic<int> g_recorded{0};
std::atomic<const void*> g_records[kRecordSlots];
std::atomic<const void*> g_watched{nullptr};
std::atomic<bool> g_watchedReleased{false};

void* allocate(std::size_t size)
{
    // malloc(0) may return null, which the next test would take for exhaustion, so an empty
    // request asks for one byte.
    void* memory = std::malloc(size ? size : 1);
    if (!memory)
        throw std::bad_alloc();
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    // The usable size, not the requested one, is added because release() knows only the pointer;
    // both sides then count the same number and the sum returns to zero.
    g_liveBytes.fetch_add(static_cast<long long>(malloc_usable_size(memory)), std::memory_order_relaxed);
    if (g_recording.load(std::memory_order_acquire)) {
        // The atomic increment gives each thread its own slot. The index keeps growing past the
        // array, so pointer 1025 gets index 1024 and is not stored. The array is static because a
        // growing container would call operator new from within itself.
        const int slot = g_recorded.fetch_add(1);
        if (slot < kRecordSlots)
            g_records[slot].store(memory);
    }
    return memory;
}

void release(void* memory)
{
    if (memory && memory == g_watched.load())
        g_watchedReleased.store(true);
    // The size has to be read before free(), while the block still exists.
    if (memory)
        g_liveBytes.fetch_sub(static_cast<long long>(malloc_usable_size(memory)), std::memory_order_relaxed);
    std::free(memory);
}

}  // namespace

long allocationCount() { return g_allocations.load(); }

long long liveBytes() { return g_liveBytes.load(); }

void startRecording()
{
    // Only the index is reset; older pointers stay in the array but lie beyond the range that
    // wasRecorded() reads until they are overwritten.
    g_recorded.store(0);
    g_recording.store(true, std::memory_order_release);
}

void stopRecording() { g_recording.store(false, std::memory_order_release); }

bool wasRecorded(const void* pointer)
{
    // The index may exceed the array, so the search is capped at kRecordSlots.
    const int kept = g_recorded.load() < kRecordSlots ? g_recorded.load() : kRecordSlots;
    for (int i = 0; i < kept; ++i)
        if (g_records[i].load() == pointer)
            return true;
    return false;
}

void watchRelease(const void* pointer)
{
    // The flag is lowered before the new pointer is set, so a release noted right after that is
    // not wiped out.
    g_watchedReleased.store(false);
    g_watched.store(pointer);
}

bool watchedReleased() { return g_watchedReleased.load(); }

}  // namespace allocation_watch

void* operator new(std::size_t size) { return allocation_watch::allocate(size); }
void* operator new[](std::size_t size) { return allocation_watch::allocate(size); }
void operator delete(void* memory) noexcept { allocation_watch::release(memory); }
void operator delete[](void* memory) noexcept { allocation_watch::release(memory); }
// The size the compiler passes is ignored; release() asks malloc instead, so sized and unsized
// deletes subtract alike.
void operator delete(void* memory, std::size_t) noexcept { allocation_watch::release(memory); }
void operator delete[](void* memory, std::size_t) noexcept { allocation_watch::release(memory); }
