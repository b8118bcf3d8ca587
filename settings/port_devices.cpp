#include "port_devices.h"

#include <cstddef>
#include <string_view>

#include "profile_file.h"
#include "settings.h"

namespace {

constexpr std::string_view section = "Ports";

std::string port_key(std::size_t index) {
    return "COM" + std::to_string(index + 1);
}

}  // namespace

void load_port_devices(const Profile& profile) {
    for (std::size_t i = 0; i < settings.port_devices.size(); ++i) {
        std::string device =
            profile_get_string(profile, section, port_key(i), "", std::string::npos);
        settings.port_devices[i] = device.empty() ? default_port_devices[i] : device;
    }
}

void set_port_device(std::size_t port, const std::string& device) {
    settings.port_devices.at(port) = device;
}

bool save_port_devices(const std::string& settings_path) {
    Profile profile = profile_load(settings_path);
    bool all_set = true;
    for (std::size_t i = 0; i < settings.port_devices.size(); ++i) {
        // The call stands before all_set, so one refused name, which holds a line break, does not
        // keep the later ones from being set.
        all_set =
            profile_set_string(profile, section, port_key(i), settings.port_devices[i]) && all_set;
    }
    return profile_save(profile, settings_path) && all_set;
}
