#include "loop_status.h"

#include <ctime>

#include "files/os_files.h"
#include "results.h"

namespace {

// The local time of day, 14:05:09, or the date too when it is not today.
std::string time_of(std::chrono::system_clock::time_point time) {
    const std::time_t whole = std::chrono::system_clock::to_time_t(time);
    const std::time_t today =
        std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    std::tm now{};
    if (!os_local_time(whole, local) || !os_local_time(today, now)) {
        return "?";
    }
    char text[32];
    const bool same_day = local.tm_yday == now.tm_yday && local.tm_year == now.tm_year;
    std::strftime(text, sizeof text, same_day ? "%H:%M:%S" : "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

std::string doing(const LoopStatus& status) {
    switch (status.device) {
        case DeviceState::awaited:
            return "waiting for " + status.port +
                   (status.device_detail.empty() ? "" : " (" + status.device_detail + ")");
        case DeviceState::gone:
            return status.port + " gone since " + time_of(status.device_since);
        case DeviceState::other:
            return "another device at " + status.port + ": " + status.device_detail;
        case DeviceState::present:
            break;
    }
    if (!status.receiving) {
        return "waiting for a terminal on " + status.port;
    }
    const std::string file = status.receiving_file.empty() ? "a file" : status.receiving_file;
    if (status.total == 0) {
        return "receiving " + file + " on " + status.port;
    }
    return "receiving " + file + ", record " + std::to_string(status.records) + " of " +
           std::to_string(status.total);
}

}  // namespace

std::string loop_status_text(const LoopStatus& status) {
    std::string text = doing(status);
    if (status.last) {
        const LastTransfer& last = *status.last;
        text += "; last: " + (last.file.empty() ? std::string("no file") : last.file) + ", " +
                result_line(last.result) + ", " + time_of(last.time);
    }
    return text;
}
