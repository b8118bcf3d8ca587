#include "settings/port_devices.h"

#include <gtest/gtest.h>

#include "settings_fixture.h"

namespace {

using PortDevicesFile = SettingsFileTest;

TEST_F(PortDevicesFile, ReadsTheDevicesAndKeepsTheBuiltInOnesForTheRest) {
    write_file("[Ports]\ncom1 = /dev/ttyUSB0 \nCOM3=\nCOM4=/dev/serial/by-id/usb-adapter-if00\n");
    load_port_devices(profile_load(path));
    EXPECT_EQ(settings.port_devices,
              (std::array<std::string, PORT_COUNT>{"/dev/ttyUSB0", "/dev/ttyS1", "/dev/ttyS2",
                                                   "/dev/serial/by-id/usb-adapter-if00"}));
}

TEST_F(PortDevicesFile, SavesAllFourInPlace) {
    write_file("[Ports]\r\nCOM2=/dev/ttyACM0\r\n");
    load_port_devices(profile_load(path));
    settings.port_devices[0] = "/dev/ttyUSB1";
    ASSERT_TRUE(save_port_devices(path));
    EXPECT_EQ(file(),
              "[Ports]\r\nCOM2=/dev/ttyACM0\r\nCOM1=/dev/ttyUSB1\r\nCOM3=/dev/ttyS2\r\n"
              "COM4=/dev/ttyS3\r\n");
}

}  // namespace
