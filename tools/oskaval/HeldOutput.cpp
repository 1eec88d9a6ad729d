/*
 * Holds report text in a memory buffer first and, once that would pass its limit, in a temporary
 * file, then plays both back in order while swapping markers for answers. append() turns to the
 * file for good at the first text that does not fit, so the memory part comes before the file
 * part. drain() feeds both through one scanner that carries an unfinished marker from piece to
 * piece. slotMarker() and drain() must agree on the marker's form: the prefix, then ten digits.
 */
#include "HeldOutput.h"

#include <cerrno>
#include <cstdio>
#include <random>
#include <system_error>

namespace oskaval::tool {
namespace {

// Digits of a slot's number in its marker: every marker has one length.
constexpr std::size_t kSlotDigits = 10;

// Reads errno, so call it straight after the call that failed, before anything else can change it.
[[noreturn]] void fail(const char* what) { throw std::system_error(errno, std::generic_category(), what); }

}  // namespace

HeldOutput::HeldOutput(std::size_t inMemory, const HeldOutput* sameMarkersAs) : m_inMemory(inMemory)
{
    // Only the prefix is copied, so the other object need not outlive this one.
    if (sameMarkersAs) {
        m_prefix = sameMarkersAs->m_prefix;
        return;
    }
    std::random_device random;
    static const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    m_prefix = "OskavalSlot";
    for (int i = 0; i < 26; ++i)
        m_prefix += kDigits[random() % 36];
    m_prefix += 'N';
}

HeldOutput::~HeldOutput() = default;

std::size_t HeldOutput::markerSize() const { return m_prefix.size() + kSlotDigits; }

std::string HeldOutput::slotMarker(std::size_t index) const
{
    // Slot 7 becomes nine zeros and a 7. The index must have at most ten digits, as the padding
    // count is unsigned.
    std::string number = std::to_string(index);
    return m_prefix + std::string(kSlotDigits - number.size(), '0') + number;
}

void HeldOutput::append(const std::string& text)
{
    m_held += text.size();
    // A text is never split between the two stores. Once a file exists even a short text goes
    // there, or it would overtake earlier bytes; once making one has failed, it is not tried
    // again.
    if (!m_file && (m_noFile || m_memory.size() + text.size() <= m_inMemory)) {
        m_memory += text;
        return;
    }
    if (!m_file) {
        m_file.reset(std::tmpfile());
        if (!m_file) {
            m_noFile = true;
            m_memory += text;
            return;
        }
    }
    if (!text.empty() && std::fwrite(text.data(), 1, text.size(), m_file.get()) != text.size())
        fail("cannot hold check's output in a temporary file");
}

void HeldOutput::drain(const std::vector<std::string>& answers, const std::function<void(const std::string&)>& write)
{
    const std::size_t markerSize = m_prefix.size() + kSlotDigits;
    // What may still be the start of a marker is carried to the next piece.
    std::string carried;
    std::string out;
    // Appends a piece to `carried`, writes out what is settled and keeps the rest; `last` settles
    // everything.
    const auto pass = [&](const char* bytes, std::size_t size, bool last) {
        carried.append(bytes, size);
        std::size_t from = 0;
        for (;;) {
            const std::size_t at = carried.find(m_prefix, from);
            // With a 48-byte marker and 100 bytes without a prefix, 53 go out and 47 stay, one
            // short of a marker. A prefix whose digits are not all there yet is kept from its
            // first byte.
            if (at == std::string::npos || at + markerSize > carried.size()) {
                // Keep back a tail that may begin a marker.
                std::size_t keep = at != std::string::npos              ? at
                                   : carried.size() > from + markerSize ? carried.size() - markerSize + 1
                                                                        : from;
                if (last)
                    keep = carried.size();
                out.append(carried, from, keep - from);
                carried.erase(0, keep);
                break;
            }
            out.append(carried, from, at - from);
            std::size_t slot = 0;
            bool number = true;
            for (std::size_t i = at + m_prefix.size(); i < at + markerSize; ++i) {
                number = number && carried[i] >= '0' && carried[i] <= '9';
                slot = slot * 10 + static_cast<std::size_t>(carried[i] - '0');
            }
            if (number && slot < answers.size())
                out += answers[slot];
            else
                out.append(carried, at, markerSize);
            // The search goes on after the marker in `carried`, so an answer that itself holds
            // marker text is not replaced again.
            from = at + markerSize;
        }
        if (!out.empty()) {
            write(out);
            out.clear();
        }
    };
    if (m_file) {
        pass(m_memory.data(), m_memory.size(), false);
        std::string().swap(m_memory);
        // A stream that was written to must be flushed or repositioned before it is read.
        if (std::fflush(m_file.get()) != 0 || std::fseek(m_file.get(), 0, SEEK_SET) != 0)
            fail("cannot read check's held output back");
        std::string piece(std::size_t{64} << 10, '\0');
        for (;;) {
            const std::size_t got = std::fread(piece.data(), 1, piece.size(), m_file.get());
            // Zero bytes mean either the end or a failed read; only ferror() tells them apart.
            if (got == 0) {
                if (std::ferror(m_file.get()))
                    fail("cannot read check's held output back");
                break;
            }
            pass(piece.data(), got, false);
        }
        m_file.reset();
        // No new bytes, but the tail still carried has to go out.
        pass(nullptr, 0, true);
    } else {
        pass(m_memory.data(), m_memory.size(), true);
        std::string().swap(m_memory);
    }
    m_held = 0;
}

}  // namespace oskaval::tool
