/*
 * Checks the text form of the serial line settings in both directions. Parsing runs through one
 * parameterized test fed by two lists, texts that must give certain values and texts that must
 * give none. Formatting is checked from a table of settings, including a parity value outside the
 * known ones.
 */
#include "settings/com_param.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

namespace {

// An empty expected value means that the text must be rejected; max_speed is passed on to the
// parser and decides whether 38400 baud is allowed.
struct ParseCase {
    const char* text;
    bool max_speed;
    std::optional<ComParam> expected;
};

// GoogleTest prints the parameter of a failed case with this. It has to stay in the namespace of
// ParseCase to be found by argument-dependent lookup.
std::ostream& operator<<(std::ostream& out, const ParseCase& c) {
    return out << '"' << c.text << '"' << (c.max_speed ? " with Maxspeed" : "");
}

// port, baud, parity, eight data bits, two stop bits
constexpr ComParam com2_9600_e_7_2{1, 9600, 2, 0, 1};
// The port index counts from 0, so com1 is 0. Parity is 0 for n, 1 for o and 2 for e, and the last
// two fields are flags: 8 data bits and 1 stop bit give 1, 0.
constexpr ComParam com1_19200_n_8_1{0, 19200, 0, 1, 0};

class ParseComParam : public ::testing::TestWithParam<ParseCase> {};

// Comparing has_value() first, with an assertion that ends the test, makes it valid to read
// c.expected below: once got holds a value, the expected one does too.
TEST_P(ParseComParam, AcceptsOrRejects) {
    const ParseCase& c = GetParam();
    std::optional<ComParam> got = parse_com_param(c.text, c.max_speed);
    ASSERT_EQ(got.has_value(), c.expected.has_value());
    if (got) {
        EXPECT_EQ(got->port_index, c.expected->port_index);
        EXPECT_EQ(got->baud_rate, c.expected->baud_rate);
        EXPECT_EQ(got->parity, c.expected->parity);
        EXPECT_EQ(got->eight_data_bits, c.expected->eight_data_bits);
        EXPECT_EQ(got->two_stop_bits, c.expected->two_stop_bits);
    }
}

// Case does not matter, runs of separators count as one, and leading zeros are skipped. The
// literal with \xff is split because a hex escape takes every hex digit that follows, and would
// swallow the 7.
INSTANTIATE_TEST_SUITE_P(
    Accepted, ParseComParam,
    ::testing::Values(ParseCase{"COM2:9600,E,7,2", false, com2_9600_e_7_2},
                      ParseCase{"com2 9600 e 7 2", false, com2_9600_e_7_2},
                      ParseCase{"com2::9600;;e;;7;;2", false, com2_9600_e_7_2},
                      ParseCase{"cOm2\t9600/e\xff"
                                "7-2",
                                false, com2_9600_e_7_2},
                      ParseCase{"com1:19200,n,8,1", false, com1_19200_n_8_1},
                      ParseCase{"com4:300,o,8,1", false, ComParam{3, 300, 1, 1, 0}},
                      ParseCase{"com0001:19200,n,8,1", false, com1_19200_n_8_1},
                      ParseCase{"com1:000000000000019200,n,8,1", false, com1_19200_n_8_1},
                      ParseCase{"com1:38400,n,8,1", true, ComParam{0, 38400, 0, 1, 0}},
                      ParseCase{"com1:14400,n,8,1", false, ComParam{0, 14400, 0, 1, 0}},
                      ParseCase{"com1:7200,n,8,1", false, ComParam{0, 7200, 0, 1, 0}}));

// Each text breaks one rule, such as a port outside 1 to 4, a blank before or after the text, a
// missing separator or a missing field. The last two would pass if numbers wrapped at 2^32:
// 4294967297 would become port 1 and 4294967304 would become 8 data bits.
INSTANTIATE_TEST_SUITE_P(
    Rejected, ParseComParam,
    ::testing::Values(ParseCase{"com1:38400,n,8,1", false, std::nullopt},
                      ParseCase{"com5:9600,n,8,1", false, std::nullopt},
                      ParseCase{"com0:9600,n,8,1", false, std::nullopt},
                      ParseCase{"com1:9700,n,8,1", false, std::nullopt},
                      ParseCase{"com1:57600,n,8,1", true, std::nullopt},
                      ParseCase{"com1:19200,none,8,1", false, std::nullopt},
                      ParseCase{"com1:19200,n8,1", false, std::nullopt},
                      ParseCase{"com1:19200,x,8,1", false, std::nullopt},
                      ParseCase{"com1:19200,n,8,1 ", false, std::nullopt},
                      ParseCase{"com1:19200,n,6,1", false, std::nullopt},
                      ParseCase{"com1:19200,n,8,3", false, std::nullopt},
                      ParseCase{"com1:19200,n,8,0", false, std::nullopt},
                      ParseCase{"com1:19200,n,8x,1", false, std::nullopt},
                      ParseCase{"com1:19200n,8,1", false, std::nullopt},
                      ParseCase{"coms1:19200,n,8,1", false, std::nullopt},
                      ParseCase{"co1:19200,n,8,1", false, std::nullopt},
                      ParseCase{"com1x:19200,n,8,1", false, std::nullopt},
                      ParseCase{"com19200,n,8,1", false, std::nullopt},
                      ParseCase{" com1:19200,n,8,1", false, std::nullopt},
                      ParseCase{"com1:19200,n,8", false, std::nullopt},
                      ParseCase{"com1:19200,n,8,", false, std::nullopt},
                      ParseCase{"com1", false, std::nullopt}, ParseCase{"", false, std::nullopt},
                      // would be 19200 if the number wrapped around at 2^32
                      ParseCase{"com1:4294986496,n,8,1", false, std::nullopt},
                      ParseCase{"com4294967297:19200,n,8,1", false, std::nullopt},
                      ParseCase{"com1:19200,n,4294967304,1", false, std::nullopt}));

TEST(FormatComParam, SpellsTheLineSettings) {
    struct Case {
        CommSettings comm;
        const char* expected;
    };
    // Fields left out keep their built-in values, which spell com1:19200,n,8,1. The port is
    // written one above its index, and a parity of 7 falls back to n.
    const Case cases[] = {
        {CommSettings{}, "com1:19200,n,8,1"},
        {CommSettings{.port_index = 1,
                      .baud_rate = 9600,
                      .eight_data_bits = 0,
                      .parity = 2,
                      .two_stop_bits = 1},
         "com2:9600,e,7,2"},
        {CommSettings{.port_index = 3, .baud_rate = 14400, .parity = 1}, "com4:14400,o,8,1"},
        {CommSettings{.parity = 7}, "com1:19200,n,8,1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(format_com_param(c.comm), c.expected);
    }
}

}  // namespace
