#pragma once

#include <string>

#include "window_placement.h"

// Everything the settings file holds, read at start in this order: the line settings and
// options, the window placement, the trace level, the port devices.
void load_settings(const std::string& settings_path);
// Written at close: "ComParam", "HParity", "Serial", "Binaryfile", the four window keys, then the
// port devices. False when any of it could not be written.
bool save_settings(const std::string& settings_path, const WindowRect& window);
