#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "settings/settings_file.h"
#include "settings_fixture.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* VALUES = "[Settings]\r\nComParam=com2:9600,e,7,2\r\n";

struct BadPath {
    const char* name;
    std::string (*make)(const TempDir& dir);  // the path to name as the settings file
    const char* reason;
};

const BadPath bad_paths[] = {
    {"Folder",
     [](const TempDir& dir) {
         fs::create_directory(dir / "folder.ini");
         return dir / "folder.ini";
     },
     "Is a directory"},
    {"Pipe",
     [](const TempDir& dir) {
         EXPECT_EQ(mkfifo((dir / "pipe.ini").c_str(), 0600), 0);
         return dir / "pipe.ini";
     },
     "not a regular file"},
    {"EndlessDevice", [](const TempDir& dir) { return dir.endless_device("zero.ini"); },
     "not a regular file"},
    {"FarTooLarge",
     [](const TempDir& dir) {
         dir.write("large.ini", VALUES);
         fs::resize_file(dir / "large.ini", 110 * 1024 * 1024);
         return dir / "large.ini";
     },
     "larger than 1 MiB"},
};

class SettingsBadPath : public SettingsFileTest, public ::testing::WithParamInterface<BadPath> {};

// Whatever the name stands for, the reading ends at once with the built-in values and says why.
TEST_P(SettingsBadPath, GivesTheBuiltInValuesAndTellsWhy) {
    const std::string named = GetParam().make(dir);
    const std::optional<std::string> problem = load_settings(named);
    ASSERT_TRUE(problem);
    EXPECT_NE(problem->find(GetParam().reason), std::string::npos) << *problem;
    EXPECT_EQ(settings.comm.port_index, 0);
    EXPECT_EQ(settings.comm.baud_rate, 19200u);
}

INSTANTIATE_TEST_SUITE_P(Paths, SettingsBadPath, ::testing::ValuesIn(bad_paths),
                         [](const auto& info) { return std::string(info.param.name); });

// A file of the system that claims to be a regular one and fails when it is read.
TEST_F(SettingsFileTest, AFileThatCannotBeReadGivesTheBuiltInValues) {
    const std::optional<std::string> problem = load_settings("/proc/self/mem");
    ASSERT_TRUE(problem);
    EXPECT_EQ(*problem, "Input/output error");
    EXPECT_EQ(settings.comm.baud_rate, 19200u);
}

TEST_F(SettingsFileTest, AFileOfOrdinarySizeIsRead) {
    write_file(VALUES);
    EXPECT_EQ(load_settings(path), std::nullopt);
    EXPECT_EQ(settings.comm.port_index, 1);
}

// Whatever stands under the name stays as it was: a device or a pipe is not replaced by a file,
// nor a file that could not be read by one that lacks what the user wrote in it.
TEST_P(SettingsBadPath, IsNeverWrittenOver) {
    const std::string named = GetParam().make(dir);
    struct stat before {};
    ASSERT_EQ(stat(named.c_str(), &before), 0);
    const std::optional<std::string> problem = save_settings(named, WindowRect{0, 0, 300, 200});
    ASSERT_TRUE(problem);
    EXPECT_NE(problem->find(GetParam().reason), std::string::npos) << *problem;
    struct stat after {};
    ASSERT_EQ(stat(named.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_size, before.st_size);
}

}  // namespace
