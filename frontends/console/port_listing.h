#pragma once

#include <string>
#include <vector>

#include "serial/device_list.h"
#include "settings/settings.h"

// What `ostrel ports` prints: every serial device with what the system tells of it and whether
// this user may open it, then the device each of COM1..COM4 means and which one the settings use.
std::string port_listing(const std::vector<SerialDevice>& devices, const ProgramSettings& settings);
