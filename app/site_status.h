#pragma once

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What a site's transfer logs (transfer_log.h) tell of each of its ports: `ostrel status`.

// The fields of one log line that a summary reads; nullopt for a line that is no such object.
struct LoggedLine {
    std::string time;  // as logged: 2026-03-01T14:05:09.250+01:00
    std::chrono::system_clock::time_point when;
    std::string port;
    std::string event;  // empty for a transfer
    std::optional<std::string> file;
    long long records = 0;
    int result = 0;
    std::string message;
};
std::optional<LoggedLine> read_log_line(std::string_view line);

struct PortSummary {
    std::string port;
    std::optional<LoggedLine> last;  // the last transfer
    int failures_last_day = 0;  // transfers that did not end normally, in the 24 hours before now
    std::optional<LoggedLine> last_event;  // the last line about the device
};

// One summary per port, in the order of the ports' names, from lines in the order written.
std::vector<PortSummary> summarise_ports(const std::vector<std::string>& lines,
                                         std::chrono::system_clock::time_point now);
