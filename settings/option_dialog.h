#pragma once

#include <cstdint>
#include <span>

#include "settings.h"

// The Settings dialog's logic, apart from the window that shows it: clicks change a working
// copy of the line settings and of binary_file, and only OK puts the whole copy in place.

struct DialogSettings {
    CommSettings comm;
    std::uint16_t binary_file = 0;
};
extern DialogSettings dialog_settings;

inline constexpr int ID_PORT_COM1 = 1000;
inline constexpr int ID_BAUD_300 = 1004;
inline constexpr int ID_BAUD_19200 = 1010;
inline constexpr int ID_BAUD_38400 = 1011;  // shown only when 38400 is allowed
inline constexpr int ID_BINARY_FILE = 1026;

// One group of radio buttons, identifiers first_id to last_id, of which one is selected.
struct RadioGroup {
    int first_id;
    int last_id;
};

// Port, baud rate, parity, data bits, stop bits, BCC, serial numbers.
std::span<const RadioGroup> option_groups();

// Fills the working copy from the live values.
void option_open();
// The button of the group that shows the working copy's value. A baud rate that is not 300
// times a power of two (7200, 14400) shows "19200" and keeps its own value.
int option_selected_button(const RadioGroup& group);
// A click on a radio button: its value goes into the working copy. The group to select it in,
// or nullptr when the identifier is no radio button of the dialog.
const RadioGroup* option_click(int id);
// The binary-file box: flips the working copy and gives its new value.
bool option_toggle_binary();
// OK: the whole working copy becomes the live values, changed or not.
void option_commit();
