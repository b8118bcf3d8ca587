#pragma once

#include <optional>
#include <string>

#include "window_placement.h"

// Everything the settings file holds, read once at start and taken in this order: the line
// settings and options, the window placement, the trace level, the port devices. A file that
// cannot be read gives the built-in values; what is returned then tells why (nothing for a file
// that is simply not there yet).
std::optional<std::string> load_settings(const std::string& settings_path);
// Written at close: "ComParam", "HParity", "Serial", "Binaryfile", the four window keys, then the
// port devices. Returns why, when any of it could not be written; a file that cannot be read is
// not written at all.
std::optional<std::string> save_settings(const std::string& settings_path,
                                         const WindowRect& window);
