#pragma once

#include <string>

// Section "Ports": keys "COM1".."COM4" name the device that each port is on this machine. A key
// that is missing or empty leaves its port on the built-in device.
void load_port_devices(const std::string& settings_path);
bool save_port_devices(const std::string& settings_path);
