#include "settings_file.h"

#include <cerrno>
#include <cstring>

#include "comm_settings.h"
#include "port_devices.h"
#include "profile_file.h"
#include "refused_values.h"
#include "trace_level.h"

std::optional<std::string> load_settings(const std::string& settings_path) {
    refused_values.clear();
    std::string problem;
    const Profile profile = profile_load(settings_path, &problem);
    load_comm_settings(profile);
    load_window_placement(profile);
    load_verbose(profile);
    load_port_devices(profile);
    if (problem.empty()) {
        return std::nullopt;
    }
    return problem;
}

std::optional<std::string> save_settings(const std::string& settings_path,
                                         const WindowRect& window) {
    // A file that could not be read is not written over: what the user had in it would be lost,
    // and a device or a pipe under the name would be replaced by a file.
    if (std::string unreadable = profile_read_problem(settings_path); !unreadable.empty()) {
        return unreadable;
    }
    std::optional<std::string> problem;
    // The first failure tells why; the rest are tried all the same.
    const auto note = [&problem](auto save) {
        errno = 0;
        if (!save() && !problem) {
            problem = errno != 0 ? std::strerror(errno) : "a value holds a line end";
        }
    };
    note([&] { return save_comm_settings(settings_path); });
    note([&] { return save_window_placement(window, settings_path); });
    note([&] { return save_port_devices(settings_path); });
    return problem;
}
