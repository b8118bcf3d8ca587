#pragma once

#include <array>
#include <optional>
#include <set>
#include <string>

#include "files/fld_reader.h"
#include "frontends/procedures/platform.h"
#include "serial/clock.h"
#include "settings/settings.h"

class PortBackend;

// What the main window and its commands keep for the whole run.
struct Desktop {
    Window main_window = NO_WINDOW;
    Window abort_dialog = NO_WINDOW;  // the Transmitting dialog while a transfer runs
    std::string command_line;         // the file named when the program was started
    std::string settings_path;
    std::string send_file_name;     // kept from one Send to the next
    std::string receive_file_name;  // "(file)" again at every Receive
    std::string view_file_name;     // kept from one View to the next
    std::string file_title;
    FileDialogRecord file_dialog;  // shared by Send and Receive
    // The devices the settings file has for ports that mean another device for this run only.
    std::array<std::optional<std::string>, PORT_COUNT> kept_port_devices;
    char field_text[FIELD_TEXT_SIZE] = {};  // the Field Length dialog's text
    // The devices whose port has told what it does with the line settings: once a run is enough.
    // The demo's own terminal is never told of, its line being of the program's making.
    std::set<std::string> settings_told;
    std::string demo_device;
    int log_width = 0;  // the width that the log's entries were last wrapped to
    // The clock of the window and of its transfers, and the device of the transfers instead of the
    // one the settings name: the tests' virtual clock and in-memory port.
    Clock* clock = &monotonic_clock();
    PortBackend* port_backend = nullptr;
};
extern Desktop desktop;

// The menu's command identifiers, as the resource script gives them.
inline constexpr int CMD_SEND = 102;
inline constexpr int CMD_RECEIVE = 103;
inline constexpr int CMD_VIEW = 106;
inline constexpr int CMD_EXIT = 104;
inline constexpr int CMD_SETTINGS = 105;
inline constexpr int CMD_BEEP = 107;  // no menu item carries it
inline constexpr int CMD_ABOUT = 108;
inline constexpr int CMD_PORTS = 109;
inline constexpr int CMD_RECEIVE_CONTINUOUSLY = 110;

inline constexpr const char* MAIN_MENU = "Ostrel";
inline constexpr const char* PROGRAM_ICON = "OstrelIcon";
inline constexpr const char* ABOUT_TEMPLATE = "AboutDlg";
inline constexpr const char* OPTION_TEMPLATE = "OptionDlg2";
inline constexpr const char* ABORT_TEMPLATE = "AbortDlg2";
inline constexpr const char* FIELD_TEMPLATE = "FIELDDLG";
inline constexpr const char* PORTS_TEMPLATE = "PortsDlg";
