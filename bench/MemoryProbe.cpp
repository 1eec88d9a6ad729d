/*
 * Takes memory figures from the kernel's process status and from glibc's allocator, and reports
 * each as a difference from the values start() stored, so start() must run before either growth is
 * read.
 */
#include "MemoryProbe.h"

#include <malloc.h>

#include <cstdio>
#include <cstring>

namespace bench {

namespace {

// Returns the value in bytes of the line `key` ("VmRSS:") of
// /proc/self/status; 0 when it cannot be read.
double statusBytes(const char* key)
{
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (status == nullptr)
        return 0;
    char line[256];
    double kib = 0;
    const std::size_t keyLength = std::strlen(key);
    while (std::fgets(line, sizeof line, status) != nullptr) {
        if (std::strncmp(line, key, keyLength) == 0) {
            std::sscanf(line + keyLength, "%lf", &kib);
            break;
        }
    }
    std::fclose(status);
    return kib * 1024;
}

double heapInUse()
{
    // Blocks that malloc maps separately are counted in hblkhd and not in uordblks, so the two are
    // added.
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd);
}

}  // namespace

bool MemoryProbe::start()
{
    malloc_trim(0);
    bool reset = false;
    if (std::FILE* refs = std::fopen("/proc/self/clear_refs", "w")) {
        reset = std::fputs("5", refs) >= 0;
        // The write is buffered, so a refusal may show only when fclose() flushes it; fclose()
        // stands first so that it runs in either case.
        reset = std::fclose(refs) == 0 && reset;
    }
    m_resident = statusBytes("VmRSS:");
    m_heap = heapInUse();
    return reset;
}

double MemoryProbe::peakGrowth() const { return statusBytes("VmHWM:") - m_resident; }

double MemoryProbe::heapGrowth() const { return heapInUse() - m_heap; }

}  // namespace bench
