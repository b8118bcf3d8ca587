// Both builds read a value of the settings file alike: on Windows the system's own profile
// functions read it, elsewhere the portable reader, and a file moved between the two must give
// the same settings. This suite runs in both builds, the Windows one under Wine.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "settings/comm_settings.h"
#include "settings/profile_file.h"
#include "settings/trace_level.h"
#include "tests/settings/settings_fixture.h"

namespace {

constexpr std::int32_t missing = -777;

struct ValueCase {
    const char* value;  // as written after "k="
    std::int32_t number;
    const char* text;  // cut to 19 characters, as the line settings are read
};

const ValueCase value_cases[] = {
    {"5", 5, "5"},
    {"-12", -12, "-12"},
    {"+2", 2, "+2"},
    {"007", 7, "007"},
    {"12abc", 12, "12abc"},
    {"abc", 0, "abc"},
    {"- 5", 0, "- 5"},
    {"+-5", 0, "+-5"},
    {"0x2", 2, "0x2"},
    {"0x1F", 31, "0x1F"},
    {"0xffg", 255, "0xffg"},
    {"-0x10", -16, "-0x10"},
    {"0X2", 0, "0X2"},
    {"0x", 0, "0x"},
    {"0o17", 15, "0o17"},
    {"0b101", 5, "0b101"},
    {"0b2", 0, "0b2"},
    {"4294967297", 1, "4294967297"},  // wraps around
    {"-4294967297", -1, "-4294967297"},
    {"\"2\"", 2, "2"},
    {"'0x2'", 2, "0x2"},
    {"\" 7 \"", 7, " 7 "},
    {"\"com2:9600,e,7,2\"", 0, "com2:9600,e,7,2"},
    {"\"\"x\"\"", 0, "\"x\""},  // one pair only
    {"\"2", 0, "\"2"},
    {"2\"", 2, "2\""},
    {"\"2'", 0, "\"2'"},
    {"\"", 0, "\""},
    {"\"\"", missing, ""},
    {"", missing, ""},
    {"\t 42 \t", 42, "42"},
    {"\"com1:19200,n,8,1   extra\"", 0, "com1:19200,n,8,1   "},
};

class ProfileValues : public SettingsFileTest {};

TEST_F(ProfileValues, ReadAsTheSystemReadsThem) {
    for (const ValueCase& c : value_cases) {
        SCOPED_TRACE(std::string("k=") + c.value);
        write_file(std::string("[S]\r\nk=") + c.value + "\r\n");
        const Profile profile = profile_load(path);
        EXPECT_EQ(profile_get_int(profile, "S", "k", missing), c.number);
        EXPECT_EQ(profile_get_string(profile, "S", "k", "<default>", 19), c.text);
    }
}

// The values that each build once read in its own way.
TEST_F(ProfileValues, GiveTheSameSettingsInEitherBuild) {
    write_file(
        "[Settings]\r\nComParam=\"com2:9600,e,7,2\"\r\nMaxspeed=0x1\r\n"
        "[Secrets]\r\nVerbose=+2\r\n");
    load_comm_settings(profile_load(path));
    load_verbose(profile_load(path));
    EXPECT_EQ(settings.comm.port_index, 1);
    EXPECT_EQ(settings.comm.baud_rate, 9600u);
    EXPECT_EQ(settings.comm.parity, 2);
    EXPECT_EQ(settings.comm.eight_data_bits, 0);
    EXPECT_EQ(settings.comm.two_stop_bits, 1);
    EXPECT_EQ(settings.max_speed, 1);
    EXPECT_EQ(settings.verbose, 2);

    write_file("[Secrets]\r\nVerbose=0x2\r\n");
    settings.verbose = 0;
    load_verbose(profile_load(path));
    EXPECT_EQ(settings.verbose, 2);
}

}  // namespace
