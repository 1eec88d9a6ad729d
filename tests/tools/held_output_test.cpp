// check's held output: every byte comes back in order, with each slot's
// marker replaced by its answer, wherever the markers fall against the
// bound of what stays in memory and the pieces read back from the file.
#include "HeldOutput.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using oskaval::tool::HeldOutput;

std::string drained(HeldOutput& held, const std::vector<std::string>& answers)
{
    std::string out;
    held.drain(answers, [&](const std::string& piece) { out += piece; });
    return out;
}

}  // namespace

TEST(HeldOutputTest, GivesEveryByteBackWithEachMarkerReplacedByItsAnswer)
{
    const std::vector<std::string> answers = {"<first>", "", "third: \"quoted\""};
    struct Case {
        std::size_t inMemory;
        std::size_t fillBefore;  // bytes before each marker
        const char* name;
    };
    const Case cases[] = {
        {std::size_t{1} << 20, 10, "all in memory"},
        {0, 10, "all in the file"},
        {25, 10, "a marker across the bound of memory"},
        {40, 0, "markers side by side"},
        {100, (std::size_t{64} << 10) - 20, "a marker across two pieces of the file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeldOutput held(c.inMemory);
        std::string expected;
        for (std::size_t slot = 0; slot < answers.size(); ++slot) {
            const std::string fill(c.fillBefore, static_cast<char>('a' + slot));
            held.append(fill);
            held.append(held.slotMarker(slot));
            expected += fill + answers[slot];
        }
        held.append("\nend with part of a marker: Oskav");
        expected += "\nend with part of a marker: Oskav";
        EXPECT_FALSE(held.empty());
        EXPECT_EQ(drained(held, answers), expected);
        EXPECT_TRUE(held.empty());
    }
}

// Text that resembles a marker, another output's marker, or a marker of a
// slot without an answer is written as it is.
TEST(HeldOutputTest, LeavesWhatIsNotOneOfItsAnsweredMarkersAlone)
{
    HeldOutput held(8);
    HeldOutput other;
    const std::string marker = held.slotMarker(0);
    const std::string unanswered = held.slotMarker(5);
    const std::string foreign = other.slotMarker(0);
    const std::string text = "OskavalSlot " + foreign + " " + unanswered + " " + marker.substr(0, marker.size() - 1) +
                             "x";
    held.append(text);
    EXPECT_EQ(drained(held, {"answer"}), text);
}
