#pragma once

#include <cstddef>
#include <string>

#include "profile_file.h"

// Section "Ports": keys "COM1".."COM4" name the device that each port is on this machine. A key
// that is missing or empty leaves its port on the built-in device.
void load_port_devices(const Profile& profile);
bool save_port_devices(const std::string& settings_path);
// The device that port (0..3 for COM1..COM4) is on from now on, as the Ports dialog sets it.
void set_port_device(std::size_t port, const std::string& device);
