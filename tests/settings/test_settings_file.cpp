/*
 * Runs whole loads and saves of the settings file and compares the saved text byte for byte. The
 * fixture supplies the path and the file's contents, while the loaded values land in the
 * program-wide settings, which a save then writes out. Both calls return an optional problem, so
 * an empty result means success. The window's place is the exception: a save takes it from the
 * rectangle passed in.
 */
#include "settings/settings_file.h"

#include <gtest/gtest.h>

#include "settings_fixture.h"

namespace {

using SettingsFile = SettingsFileTest;

TEST_F(SettingsFile, WithoutAFileEverythingIsBuiltInAndTheSaveCreatesIt) {
    EXPECT_EQ(load_settings(path), std::nullopt);
    EXPECT_EQ(settings.comm.port_index, 0);
    EXPECT_EQ(settings.comm.baud_rate, 19200u);
    EXPECT_EQ(settings.comm.eight_data_bits, 1);
    EXPECT_EQ(settings.comm.parity, 0);
    EXPECT_EQ(settings.comm.two_stop_bits, 0);
    EXPECT_EQ(settings.comm.bcc_enabled, 1);
    EXPECT_EQ(settings.comm.serial_numbers, 1);
    EXPECT_EQ(settings.binary_file, 0);
    EXPECT_EQ(settings.max_speed, 0);
    EXPECT_EQ(settings.verbose, 1);
    EXPECT_EQ(settings.window_placement.x, 100);
    EXPECT_EQ(settings.window_placement.y, 100);
    EXPECT_EQ(settings.window_placement.width, 300);
    EXPECT_EQ(settings.window_placement.height, 200);
    EXPECT_EQ(settings.port_devices, default_port_devices);

    // The rectangle holds edges, not sizes: 400 - 100 gives AppSizeX=300 and 300 - 100 gives
    // AppSizeY=200. Maxspeed and Verbose are loaded but not written, so a new file lacks them.
    ASSERT_FALSE(save_settings(path, WindowRect{100, 100, 400, 300}));
    EXPECT_EQ(file(),
              "[Settings]\r\n"
              "ComParam=com1:19200,n,8,1\r\n"
              "HParity=1\r\n"
              "Serial=1\r\n"
              "Binaryfile=0\r\n"
              "\r\n"
              "[Windows]\r\n"
              "AppPosX=100\r\n"
              "AppPosY=100\r\n"
              "AppSizeX=300\r\n"
              "AppSizeY=200\r\n"
              "\r\n"
              "[Ports]\r\n"
              "COM1=/dev/ttyS0\r\n"
              "COM2=/dev/ttyS1\r\n"
              "COM3=/dev/ttyS2\r\n"
              "COM4=/dev/ttyS3\r\n");
}

// The input mixes lower-case names, spaces around "=", an unknown key, a foreign section and a
// last line without a line end. Missing keys join the end of their own section, ahead of its blank
// line, and the file's bare "\n" endings are kept.
TEST_F(SettingsFile, ASaveKeepsEverythingTheUserWroteInPlace) {
    write_file(
        "; written by hand\n"
        "[settings]\n"
        "maxspeed = 1\n"
        "; my adapter\n"
        "comparam = com2:38400,n,8,1\n"
        "Colour=blue\n"
        "\n"
        "[Secrets]\n"
        "Verbose=2\n"
        "\n"
        "[Printer]\n"
        "Port=LPT1\n"
        "[Windows]\n"
        "AppPosX=10");
    EXPECT_EQ(load_settings(path), std::nullopt);
    ASSERT_EQ(settings.comm.baud_rate, 38400u);
    ASSERT_EQ(settings.verbose, 2);
    // Parity 2 is written as "e", so the ComParam line must change while keeping its place and its
    // lower-case key.
    settings.comm.parity = 2;

    // The size becomes 330 - 10 = 320 by 260 - 20 = 240.
    ASSERT_FALSE(save_settings(path, WindowRect{10, 20, 330, 260}));
    EXPECT_EQ(file(),
              "; written by hand\n"
              "[settings]\n"
              "maxspeed = 1\n"
              "; my adapter\n"
              "comparam=com2:38400,e,8,1\n"
              "Colour=blue\n"
              "HParity=1\n"
              "Serial=1\n"
              "Binaryfile=0\n"
              "\n"
              "[Secrets]\n"
              "Verbose=2\n"
              "\n"
              "[Printer]\n"
              "Port=LPT1\n"
              "[Windows]\n"
              "AppPosX=10\n"
              "AppPosY=20\n"
              "AppSizeX=320\n"
              "AppSizeY=240\n"
              "\n"
              "[Ports]\n"
              "COM1=/dev/ttyS0\n"
              "COM2=/dev/ttyS1\n"
              "COM3=/dev/ttyS2\n"
              "COM4=/dev/ttyS3\n");
}

}  // namespace
