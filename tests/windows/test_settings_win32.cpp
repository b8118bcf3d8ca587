#include <gtest/gtest.h>

#include "settings/comm_settings.h"
#include "settings/settings.h"
#include "settings/settings_location.h"
#include "tests/settings/settings_fixture.h"

namespace {

// The platform's profile functions read a file as this system always has: quotes around a
// value go, keys and sections match whatever their case, and what the program does not set
// stays in the file.
TEST_F(SettingsFileTest, AUsersFileReadsAsTheSystemReadsIt) {
    write_file(
        "; my line\r\n[settings]\r\ncomparam=\"com2:9600,e,7,2\"\r\nHPARITY=0\r\nOwn=kept\r\n");
    load_comm_settings(profile_load(path));
    EXPECT_EQ(settings.comm.port_index, 1);
    EXPECT_EQ(settings.comm.baud_rate, 9600u);
    EXPECT_EQ(settings.comm.parity, 2);
    EXPECT_EQ(settings.comm.bcc_enabled, 0);

    ASSERT_TRUE(save_comm_settings(path));
    const std::string saved = file();
    EXPECT_NE(saved.find("; my line"), std::string::npos) << saved;
    EXPECT_NE(saved.find("Own=kept"), std::string::npos) << saved;
    EXPECT_NE(saved.find("com2:9600,e,7,2"), std::string::npos) << saved;
}

TEST(SettingsLocation, IsOstrelIniBesideThePrograms) {
    EXPECT_EQ(default_settings_path("C:\\Tools"), "C:\\Tools\\OSTREL.INI");
    EXPECT_FALSE(executable_dir().empty());
}

}  // namespace
