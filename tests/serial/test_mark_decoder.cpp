/*
 * Feeds byte streams with 0xFF markings through decode_marked and compares the bytes appended to a
 * deque, and the report of a damaged byte, with the expected ones. In the input FF FF stands for
 * one data byte FF, and FF 00 x for a byte x received with an error. The MarkDecoder carries an
 * unfinished marking from one call to the next, so every stream starts with a fresh decoder.
 */
#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "serial/mark_decoder.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

struct DecodeCase {
    const char* name;
    Bytes in;
    Bytes out;
    bool marked;
};

class MarkDecoderTest : public ::testing::TestWithParam<DecodeCase> {};

// Every case is fed whole and also one byte per read, since a marking may be split anywhere.
TEST_P(MarkDecoderTest, DecodesWholeAndSplit) {
    const DecodeCase& c = GetParam();
    for (const std::size_t step : {c.in.size(), std::size_t{1}}) {
        MarkDecoder decoder;
        std::deque<std::uint8_t> out;
        bool marked = false;
        for (std::size_t i = 0; i < c.in.size(); i += step) {
            const std::size_t count = std::min(step, c.in.size() - i);
            // The call stands left of || so that it runs even after an earlier chunk was marked;
            // the other way round, the remaining bytes would never be decoded.
            marked = decode_marked(decoder, c.in.data() + i, count, out) || marked;
        }
        EXPECT_EQ(Bytes(out.begin(), out.end()), c.out) << "step " << step;
        EXPECT_EQ(marked, c.marked) << "step " << step;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Markings, MarkDecoderTest,
    ::testing::Values(
        DecodeCase{"Plain", {0x00, 0x11, 0x13, 0x41}, {0x00, 0x11, 0x13, 0x41}, false},
        DecodeCase{"DoubledFF", {0x41, 0xFF, 0xFF, 0x42}, {0x41, 0xFF, 0x42}, false},
        DecodeCase{"Damaged", {0xFF, 0x00, 0x41, 0x42}, {0x41, 0x42}, true},
        DecodeCase{"DamagedFF", {0xFF, 0x00, 0xFF}, {0xFF}, true},
        DecodeCase{"DamagedZero", {0xFF, 0x00, 0x00}, {0x00}, true},
        DecodeCase{"FFThenFFPair", {0xFF, 0xFF, 0xFF, 0xFF}, {0xFF, 0xFF}, false},
        DecodeCase{"StrayFF", {0xFF, 0x41}, {0xFF, 0x41}, false}),
    [](const ::testing::TestParamInfo<DecodeCase>& info) { return info.param.name; });

TEST(MarkDecoder, IncompleteMarkingWaitsForItsLastByte) {
    MarkDecoder decoder;
    std::deque<std::uint8_t> out;
    // 0x41 is handed out at once; FF 00 is held back until the next call brings the byte it refers
    // to.
    const std::uint8_t first[] = {0x41, 0xFF, 0x00};
    EXPECT_FALSE(decode_marked(decoder, first, sizeof first, out));
    EXPECT_EQ(out.size(), 1u);
    const std::uint8_t last[] = {0x42};
    EXPECT_TRUE(decode_marked(decoder, last, sizeof last, out));
    EXPECT_EQ(Bytes(out.begin(), out.end()), (Bytes{0x41, 0x42}));
}

}  // namespace
