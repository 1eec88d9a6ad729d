// BoundedRead.h - reading a file that a path names to its end, never past a
// bound, and (on POSIX systems, BoundedReadPosix.h) opening it without
// blocking on what it is.
//
// The one home of these rules for the two readers that take a path they
// cannot trust: the catalogue's documents (src/catalogue/DocumentFile*.cpp)
// and the suite's configuration file (suite/src/ConfigurationFile*.cpp). The
// catalogue calls down into the suite and never the other way, so the rules
// live here, below both; and in a header, so that each library compiles its
// own copy and neither exports it (the suite library's exports stay the
// suite's services). Not installed.
//
// Ownership: an OpenedFile owns its descriptor and closes it when it is
// destroyed; the bytes read belong to the caller's array. Threads: any
// number of threads may read at once, each with its own objects.
#pragma once

#include <QByteArray>

#include <algorithm>
#include <cstdint>
#include <new>

#ifndef _WIN32
#include "BoundedReadPosix.h"  // OpenedFile: the open that does not block
#endif

namespace bounded_read {

// How far a read may go.
struct Bound {
    // The size the file reported when it was opened, or -1 when it reports
    // none (a FIFO). A read that ends exactly there is taken as the file's
    // end: it asked for more than it got, and a regular file gives less than
    // asked only at its end. So a file read whole costs one read, not two.
    std::int64_t expected = -1;
    // The most that may be read; a file that yields more is OVER_LIMIT, and
    // no more than one byte past it (rounded up to `granule`) is ever taken.
    std::int64_t limit = 0;
    // Every read asks for a multiple of this many bytes: some kernel files
    // refuse reads of odd sizes.
    std::int64_t granule = 1;
};

enum class Outcome {
    END,         // the array holds everything up to the file's end
    OVER_LIMIT,  // the file yields more than the bound's limit
    FAILED,      // a read failed
    NO_MEMORY    // the array could not be had
};

// Reads with `readSome(char* into, std::int64_t room)` (which returns how
// many bytes it stored, 0 at the end, or a negative number when the read
// failed) into `content`, from its start, until the end or the bound. The
// array first gets room for the expected size and one byte more, and grows
// only for a file that reports no size or less than it yields. Returns END
// with `content` cut to what was read; otherwise the outcome, with `content`
// emptied. Throws nothing that `readSome` does not.
template <class ReadSome>
Outcome readToEnd(ReadSome&& readSome, const Bound& bound, QByteArray& content)
{
    const auto roundUp = [&bound](std::int64_t n) { return (n + bound.granule - 1) / bound.granule * bound.granule; };
    const std::int64_t most = roundUp(bound.limit + 1);
    std::int64_t room = std::min(most, roundUp(std::max<std::int64_t>(bound.expected, 0) + 1));
    std::int64_t done = 0;
    const auto fail = [&content](Outcome outcome) {
        content = QByteArray();
        return outcome;
    };
    try {
        // Room of exactly that size: a resize alone would give the array
        // QtCore's room to grow, up to twice the file's size in address
        // space, which a 32-bit process has little of.
        content.reserve(static_cast<int>(room));
        content.resize(static_cast<int>(room));
    } catch (const std::bad_alloc&) {
        return fail(Outcome::NO_MEMORY);
    }
    for (;;) {
        if (done > bound.limit)
            return fail(Outcome::OVER_LIMIT);
        if (room - done < bound.granule && room < most) {
            room = std::min(most, std::max(room * 2, roundUp(done + 1)));
            try {
                content.resize(static_cast<int>(room));
            } catch (const std::bad_alloc&) {
                return fail(Outcome::NO_MEMORY);
            }
        }
        // Whole granules, but for a last piece short of one just below the
        // bound.
        std::int64_t ask = (room - done) / bound.granule * bound.granule;
        if (ask == 0)
            ask = room - done;
        const std::int64_t got = readSome(content.data() + done, ask);
        if (got < 0)
            return fail(Outcome::FAILED);
        done += got;
        if (got == 0 || (done == bound.expected && got < ask))
            break;
    }
    content.resize(static_cast<int>(done));
    return Outcome::END;
}

}  // namespace bounded_read
