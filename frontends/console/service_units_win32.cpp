// Windows has neither systemd's units nor logrotate: a log is read alone, and no unit answers.
#include "service_units.h"

std::string service_log_default() {
    return {};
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
