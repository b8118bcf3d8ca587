// Windows has neither systemd's units nor logrotate: a log is read alone, and no unit answers.
// The logs are those of the SCM services.
#include "service_admin.h"
#include "service_units.h"

std::vector<std::string> service_logs_default() {
    ServiceSystem* system = system_services();
    return system != nullptr ? service_logs(*system) : std::vector<std::string>{};
}

std::string service_logs_help() {
    return "the logs of the SCM services of ostrel";
}

bool read_log_with_rotated(const std::string& log, std::vector<std::string>& lines) {
    return read_log_lines(log, lines);
}

std::string log_access_hint(const std::string&) {
    return {};
}

std::optional<std::string> unit_state(const std::string&) {
    return std::nullopt;
}
