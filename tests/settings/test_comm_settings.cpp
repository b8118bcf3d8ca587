#include "settings/comm_settings.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "settings/refused_values.h"
#include "settings/settings_file.h"
#include "settings_fixture.h"

namespace {

void expect_comm(const CommSettings& got, const CommSettings& expected) {
    EXPECT_EQ(got.port_index, expected.port_index);
    EXPECT_EQ(got.baud_rate, expected.baud_rate);
    EXPECT_EQ(got.eight_data_bits, expected.eight_data_bits);
    EXPECT_EQ(got.parity, expected.parity);
    EXPECT_EQ(got.two_stop_bits, expected.two_stop_bits);
    EXPECT_EQ(got.bcc_enabled, expected.bcc_enabled);
    EXPECT_EQ(got.serial_numbers, expected.serial_numbers);
}

struct LoadCase {
    const char* name;
    const char* file;
    CommSettings comm;
    std::uint16_t binary_file;
    std::uint8_t max_speed;
};

// Values without names follow the order of CommSettings, where the data bits come before the
// parity, unlike in ComParam. HParity and Maxspeed keep 8 bits, so 256 becomes 0, while
// Binaryfile=256 still counts as on. ComParam is cut to 19 characters before it is parsed:
// com1:19200,n,8,0002xyz loses xyz and gives two stop bits, but com1:000019200,n,8,1 loses its
// final 1 and is rejected.
const LoadCase load_cases[] = {
    {"no file", nullptr, CommSettings{}, 0, 0},
    {"all keys", "[Settings]\nComParam=COM2:9600,E,7,2\nHParity=0\nSerial=0\nBinaryfile=1\n",
     CommSettings{1, 9600, 0, 2, 1, 0, 0}, 1, 0},
    {"options kept without ComParam", "[Settings]\nHParity=0\nSerial=0\n",
     CommSettings{.bcc_enabled = 0, .serial_numbers = 0}, 0, 0},
    {"invalid ComParam ignores HParity and Serial",
     "[Settings]\nComParam=com5:9600,n,8,1\nHParity=0\nSerial=0\n", CommSettings{}, 0, 0},
    {"only the low 8 bits of HParity count", "[Settings]\nHParity=256\nSerial=257\n",
     CommSettings{.bcc_enabled = 0, .serial_numbers = 1}, 0, 0},
    {"Binaryfile=256 is on", "[Settings]\nBinaryfile=256\n", CommSettings{}, 1, 0},
    {"Maxspeed=256 is off", "[Settings]\nMaxspeed=256\nComParam=com1:38400,n,8,1\n", CommSettings{},
     0, 0},
    {"Maxspeed allows 38400", "[Settings]\nMaxspeed=1\nComParam=com3:38400,o,8,1\n",
     CommSettings{.port_index = 2, .baud_rate = 38400, .parity = 1}, 0, 1},
    {"only 19 characters are seen", "[Settings]\nComParam=com1:19200,n,8,0002xyz\n",
     CommSettings{.two_stop_bits = 1}, 0, 0},
    {"cut to an invalid text", "[Settings]\nComParam=com1:000019200,n,8,1\n", CommSettings{}, 0, 0},
};

std::ostream& operator<<(std::ostream& out, const LoadCase& c) {
    return out << c.name;
}

class LoadCommSettings : public SettingsFileTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(LoadCommSettings, SetsTheLineAsAWhole) {
    const LoadCase& c = GetParam();
    if (c.file != nullptr) {
        write_file(c.file);
    }
    load_comm_settings(profile_load(path));
    expect_comm(settings.comm, c.comm);
    EXPECT_EQ(settings.binary_file, c.binary_file);
    EXPECT_EQ(settings.max_speed, c.max_speed);
}

INSTANTIATE_TEST_SUITE_P(Files, LoadCommSettings, ::testing::ValuesIn(load_cases));

using SaveCommSettings = SettingsFileTest;

TEST_F(SaveCommSettings, WritesTheFourKeysInOrder) {
    settings.comm = CommSettings{1, 14400, 0, 2, 1, 0, 1};
    settings.binary_file = 1;
    ASSERT_TRUE(save_comm_settings(path));
    EXPECT_EQ(file(),
              "[Settings]\r\nComParam=com2:14400,e,7,2\r\nHParity=0\r\nSerial=1\r\n"
              "Binaryfile=1\r\n");
}

TEST_F(SaveCommSettings, AnIgnoredComParamIsReplacedWithTheValuesInUse) {
    write_file("[Settings]\nHParity=0\nComParam=com1:9700,n,8,1\nMaxspeed=7\n");
    load_comm_settings(profile_load(path));
    ASSERT_TRUE(save_comm_settings(path));
    EXPECT_EQ(file(),
              "[Settings]\nHParity=1\nComParam=com1:19200,n,8,1\nMaxspeed=7\nSerial=1\n"
              "Binaryfile=0\n");
}

}  // namespace

using RefusedComParam = SettingsFileTest;

// The settings command tells of a refused value; a good one, or none, is no refusal.
TEST_F(RefusedComParam, IsRecordedWithItsValueTheRuleAndWhatIsUsedInstead) {
    write_file("[Settings]\nComParam=com5:9600,n,8,1\nHParity=0\n");
    load_settings(path);
    // This has to stop the test on a wrong count, since front() of an empty list is undefined.
    ASSERT_EQ(refused_values.size(), 1u);
    const RefusedValue& refused = refused_values.front();
    EXPECT_EQ(refused.section, "Settings");
    EXPECT_EQ(refused.key, "ComParam");
    EXPECT_EQ(refused.value, "com5:9600,n,8,1");
    EXPECT_NE(refused.rule.find("com1 to com4"), std::string::npos) << refused.rule;
    EXPECT_EQ(refused.instead, "com1:19200,n,8,1 with HParity=1 and Serial=1");

    // A load starts the record afresh: the refusal from the first file must be gone after a good
    // one.
    write_file("[Settings]\nComParam=com2:9600,n,8,1\n");
    load_settings(path);
    EXPECT_TRUE(refused_values.empty());
}
