#pragma once

#include <cstdint>
#include <string>

#include "profile_file.h"

// The main window's rectangle in screen coordinates, frame included, as the front end reads it.
struct WindowRect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
};

// Section "Windows" into settings.window_placement: position and size, each a signed 16-bit value.
void load_window_placement(const Profile& profile);
// The rectangle as it is, also of a minimized or maximized window.
bool save_window_placement(const WindowRect& rect, const std::string& settings_path);
