// HeldOutput.h - a report's output held back until the walk ends, without
// holding it all in memory.
//
// When a warning's wording waits for the end of the walk (a lookup's answer
// for an identifier bound twice), check still words every finding as the
// walk meets it, in order, but holds the report's bytes back until the end
// instead of writing them. The waiting warning carries a slot marker where
// its answer is to go (slotMarker()); when the walk ends, drain() gives the
// held bytes back in order with each marker replaced by its answer, worded
// for the report's format by the caller.
//
// The first MiB stays in memory; what comes after goes to an anonymous
// temporary file, which the system removes with the process whatever
// happens, so that what check holds no longer grows with the catalogue.
// Where no temporary file can be made, the bytes stay in memory: nothing is
// lost.
//
// A marker is a random text made anew for each HeldOutput, of letters and
// digits only, so that every format writes it unchanged and no document can
// hold it by chance or on purpose.
//
// Threads: one thread per object.
#pragma once

#include <cstddef>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace oskaval::tool {

class HeldOutput {
public:
    // Holds nothing yet; bytes beyond `inMemory` go to a temporary file.
    // The markers are new, or those of `sameMarkersAs` (one check's reports
    // in several formats hold the same messages).
    explicit HeldOutput(std::size_t inMemory = std::size_t{1} << 20, const HeldOutput* sameMarkersAs = nullptr);
    HeldOutput(const HeldOutput&) = delete;
    HeldOutput& operator=(const HeldOutput&) = delete;
    ~HeldOutput();

    // Returns the marker of slot `index`, to be written where its answer
    // goes. Throws std::bad_alloc.
    std::string slotMarker(std::size_t index) const;

    // Returns what every marker of this object begins with.
    const std::string& markerPrefix() const { return m_prefix; }

    // Returns the length of a marker.
    std::size_t markerSize() const;

    // Holds `text` after what is held. Throws std::bad_alloc, or
    // std::system_error when the temporary file cannot be written.
    void append(const std::string& text);

    // True when nothing is held.
    bool empty() const { return m_held == 0; }

    // Hands every held byte to `write`, in order and in pieces, with the
    // marker of slot i replaced by `answers[i]` (a marker whose slot has no
    // answer is left as it is); then holds nothing. Throws what `write`
    // throws, std::bad_alloc, or std::system_error when the temporary file
    // cannot be read back.
    void drain(const std::vector<std::string>& answers, const std::function<void(const std::string&)>& write);

private:
    struct FileCloser {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };

    std::size_t m_inMemory;
    std::string m_prefix;  // the markers' common start
    std::string m_memory;
    std::unique_ptr<std::FILE, FileCloser> m_file;
    bool m_noFile = false;  // a temporary file could not be made
    std::size_t m_held = 0;
};

}  // namespace oskaval::tool
