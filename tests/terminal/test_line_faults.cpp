/*
 * Checks the delay and the bit flips put on the line. Outgoing bytes enter with a time through
 * line_outgoing and leave through line_due, while incoming ones pass singly through line_incoming.
 * The state lies behind these free functions, so each test begins with line_faults_setup, which
 * takes the delay, the flip rate and the seed.
 */
#include "terminal/line_faults.h"

#include <gtest/gtest.h>

#include <bit>

#include "line_bytes.h"

namespace {

TEST(LineFaults, aDelayHoldsTheBytesUntilTheirTime) {
    line_faults_setup(50, 0.0, 1);
    line_outgoing(bytes("ab"), 1000);
    line_outgoing(bytes("c"), 1010);
    EXPECT_EQ(line_next_release(), 1050);
    // Put in at 1000 with a delay of 50, "ab" is due at 1050 exactly; "c" follows at 1060.
    EXPECT_EQ(line_due(1049), nothing);
    EXPECT_EQ(line_due(1050), bytes("ab"));
    EXPECT_EQ(line_due(2000), bytes("c"));
    EXPECT_EQ(line_next_release(), NO_DEADLINE);
}

TEST(LineFaults, withoutFaultsBytesPassUnchangedAtOnce) {
    line_faults_setup(0, 0.0, 1);
    line_outgoing(bytes("\x06\x15"), 7);
    EXPECT_EQ(line_due(7), bytes("\x06\x15"));
    EXPECT_EQ(line_incoming(0x05), 0x05);
}

TEST(LineFaults, aFlipChangesOneBitOfTheByteInBothDirections) {
    line_faults_setup(0, 1.0, 7);
    line_outgoing(Bytes(64, 0x5A), 0);
    const Bytes out = line_due(0);
    ASSERT_EQ(out.size(), 64u);
    for (std::uint8_t byte : out) {
        EXPECT_EQ(std::popcount(static_cast<unsigned>(byte ^ 0x5A)), 1);
    }
    EXPECT_EQ(std::popcount(static_cast<unsigned>(line_incoming(0x00))), 1);
}

TEST(LineFaults, theSameSeedFlipsTheSameBytes) {
    auto run = [] {
        line_faults_setup(0, 0.3, 42);
        Bytes seen;
        for (int i = 0; i < 200; ++i) {
            seen.push_back(line_incoming(static_cast<std::uint8_t>(i)));
        }
        return seen;
    };
    const Bytes first = run();
    EXPECT_EQ(run(), first);
    int flipped = 0;
    for (int i = 0; i < 200; ++i) {
        flipped += first[static_cast<std::size_t>(i)] != i;
    }
    // A rate of 0.3 over 200 bytes makes about 60 flips, so the bounds leave wide room on both
    // sides.
    EXPECT_GT(flipped, 20);
    EXPECT_LT(flipped, 120);
}

}  // namespace
