#include "status_command.h"

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/site_status.h"
#include "base/cause.h"
#include "base/result_code.h"
#include "base/system_text.h"
#include "command_words.h"
#include "files/json_lines.h"
#include "serial/network_address.h"
#include "service_units.h"

namespace {

struct StatusOptions {
    std::vector<std::string> logs;
    bool json = false;
};

// What the summary adds from the system: whether the device is there, and its unit's state.
struct PortView {
    PortSummary summary;
    std::string device;  // "present", "absent" or "unknown"
    std::string unit;
    std::optional<std::string> unit_state;
};

// A device of this machine is looked at; a terminal server's port is as its last event told.
std::string device_state(const PortSummary& summary) {
    if (network_protocol_of(summary.port) == NetworkProtocol::none) {
        std::error_code error;
        return std::filesystem::exists(summary.port, error) ? "present" : "absent";
    }
    if (!summary.last_event) {
        return "unknown";
    }
    return summary.last_event->event == "device_back" ? "present" : "absent";
}

std::string unit_text(const PortView& view) {
    if (view.unit.empty()) {
        return "no unit";
    }
    return view.unit + " " + view.unit_state.value_or("(unknown: systemd does not run here)");
}

void print_line(const PortView& view) {
    const PortSummary& summary = view.summary;
    std::cout << summary.port << ": ";
    if (summary.last) {
        const LoggedLine& last = *summary.last;
        std::cout << "last " << last.time << " " << last.file.value_or("(no file)") << ", "
                  << last.records << " records, " << last.message;
    } else {
        std::cout << "no transfer logged";
    }
    std::cout << "; " << summary.failures_last_day << " failed in 24 h; device " << view.device
              << "; " << unit_text(view) << '\n';
}

void print_json(const std::vector<PortView>& views) {
    std::string out = "[";
    for (const PortView& view : views) {
        const PortSummary& summary = view.summary;
        out += out.size() > 1 ? ",{" : "{";
        out += "\"port\":";
        append_json_string(out, summary.port);
        out += ",\"last\":";
        if (summary.last) {
            const LoggedLine& last = *summary.last;
            out += "{\"time\":";
            append_json_string(out, last.time);
            out += ",\"file\":";
            if (last.file) {
                append_json_string(out, *last.file);
            } else {
                out += "null";
            }
            out += ",\"records\":" + std::to_string(last.records) +
                   ",\"result\":" + std::to_string(last.result) + ",\"message\":";
            append_json_string(out, last.message);
            out += "}";
        } else {
            out += "null";
        }
        out += ",\"failures_24h\":" + std::to_string(summary.failures_last_day) + ",\"device\":";
        append_json_string(out, view.device);
        out += ",\"unit\":";
        if (view.unit.empty()) {
            out += "null";
        } else {
            append_json_string(out, view.unit);
        }
        out += ",\"unit_state\":";
        if (view.unit_state) {
            append_json_string(out, *view.unit_state);
        } else {
            out += "null";
        }
        out += "}";
    }
    std::cout << out << "]\n";
}

int show_status(const StatusOptions& options) {
    const std::vector<std::string> logs =
        options.logs.empty() ? service_logs_default() : options.logs;
    if (logs.empty()) {
        std::cerr << "ostrel: status: name the transfer logs to read\n";
        return EXIT_USAGE;
    }
    std::vector<std::string> lines;
    for (const std::string& log : logs) {
        if (!read_log_with_rotated(log, lines)) {
            const int error = errno;
            std::string hint = error == EACCES ? log_access_hint(log) : std::string();
            if (hint.empty()) {
                hint = "give the transfer log of the receivers (--log of receive)";
            }
            std::cerr << "ostrel: " << cause_text({log, system_text(error), hint}) << '\n';
            return Er_FILENOTFOUND;
        }
    }
    std::vector<PortView> views;
    for (PortSummary& summary : summarise_ports(lines, std::chrono::system_clock::now())) {
        PortView view{std::move(summary), {}, {}, {}};
        view.device = device_state(view.summary);
        view.unit = receiver_unit(view.summary.port);
        if (!view.unit.empty()) {
            view.unit_state = unit_state(view.unit);
        }
        views.push_back(std::move(view));
    }
    if (options.json) {
        print_json(views);
    } else {
        for (const PortView& view : views) {
            print_line(view);
        }
    }
    return 0;
}

}  // namespace

void add_status_command(CLI::App& app, int& status) {
    auto options = std::make_shared<StatusOptions>();
    CLI::App* command = app.add_subcommand(
        "status",
        "Show each port of a site's transfer logs: its last file, failures, device, unit");
    command->add_option(
        "LOG", options->logs,
        "Transfer logs to read, with their rotated files (default: " + service_logs_help() + ")");
    command->add_flag("--json", options->json, "One JSON array of the ports, for scripts");
    command->callback([options, &status] { status = show_status(*options); });
}
