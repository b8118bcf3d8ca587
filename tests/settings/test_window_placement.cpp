#include "settings/window_placement.h"

#include <gtest/gtest.h>

#include "settings_fixture.h"

namespace {

using WindowPlacementFile = SettingsFileTest;

TEST_F(WindowPlacementFile, ReadsEachKeyAsASigned16BitValue) {
    write_file("[windows]\nappposx=-8\nAppPosY=70000\nAppSizeX=640\n");
    load_window_placement(profile_load(path));
    EXPECT_EQ(settings.window_placement.x, -8);
    EXPECT_EQ(settings.window_placement.y, 4464);  // 70000 - 65536
    EXPECT_EQ(settings.window_placement.width, 640);
    EXPECT_EQ(settings.window_placement.height, 200);
}

TEST_F(WindowPlacementFile, SavesPositionAndSizeOfTheRectangle) {
    ASSERT_TRUE(save_window_placement(WindowRect{-4, -4, 1284, 1028}, path));
    EXPECT_EQ(file(),
              "[Windows]\r\nAppPosX=-4\r\nAppPosY=-4\r\nAppSizeX=1288\r\nAppSizeY=1032\r\n");
    load_window_placement(profile_load(path));
    EXPECT_EQ(settings.window_placement.x, -4);
    EXPECT_EQ(settings.window_placement.width, 1288);
    EXPECT_EQ(settings.window_placement.height, 1032);
}

}  // namespace
