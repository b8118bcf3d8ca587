#include "settings_file.h"

#include "comm_settings.h"
#include "port_devices.h"
#include "refused_values.h"
#include "trace_level.h"

void load_settings(const std::string& settings_path) {
    refused_values.clear();
    load_comm_settings(settings_path);
    load_window_placement(settings_path);
    load_verbose(settings_path);
    load_port_devices(settings_path);
}

bool save_settings(const std::string& settings_path, const WindowRect& window) {
    bool comm_saved = save_comm_settings(settings_path);
    bool window_saved = save_window_placement(window, settings_path);
    bool ports_saved = save_port_devices(settings_path);
    return comm_saved && window_saved && ports_saved;
}
