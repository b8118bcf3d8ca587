#include "line_options.h"

#include <algorithm>
#include <cctype>
#include <iostream>

#include "app/command_line_usage.h"
#include "base/cause.h"
#include "serial/network_address.h"
#include "settings/settings.h"
#include "settings/settings_file.h"
#include "settings/settings_location.h"

namespace {

const std::vector<std::string> command_line_bauds = {"300",   "600",   "1200",  "2400",
                                                     "4800",  "7200",  "9600",  "14400",
                                                     "19200", "38400", "57600", "115200"};

void add_use_switch(CLI::App& command, std::optional<bool>& value, const std::string& on,
                    const std::string& off, const std::string& what) {
    // Neither switch given leaves the optional empty, which is different from false: the settings
    // then decide.
    add_switch(command, value, on, "Use " + what, off, "Do not use " + what);
}

// "COM2" (any case) gives port index 1; anything else is a device path.
std::optional<int> com_port_index(const std::string& name) {
    // The length is tested first because the comparison reads three characters. "com2" passes,
    // while "COM10" has five characters and is taken as a device path.
    if (name.size() != 4 || !std::equal(name.begin(), name.begin() + 3, "COM",
                                        [](char a, char b) { return std::toupper(a) == b; })) {
        return std::nullopt;
    }
    // "COM3" gives '3' - '1' = 2; "COM0" and "COM5" fall outside the range and are taken as device
    // paths.
    if (name[3] < '1' || name[3] > '4') {
        return std::nullopt;
    }
    return name[3] - '1';
}

}  // namespace

void add_line_options(CLI::App& command, LineOverrides& overrides) {
    command
        .add_option("--port", overrides.port,
                    "Serial device path, COM1..COM4 of the settings, or a terminal server's port: "
                    "socket://HOST:PORT (raw TCP) or rfc2217://HOST:PORT")
        ->type_name("DEVICE|COMn|URL")
        ->check(value_check([](const std::string& port) -> std::optional<Refusal> {
            // A URL that is no HOST:PORT would only fail at the connection, as if the server
            // were down.
            if (std::string fault = network_address_fault(port); !fault.empty()) {
                return Refusal{std::move(fault), NETWORK_URL_HINT};
            }
            return std::nullopt;
        }));
    command.add_option("--baud", overrides.baud, "Baud rate")
        ->check(one_of(command_line_bauds, "not a rate of the line"));
    command.add_option("--parity", overrides.parity, "Parity: n (none), o (odd), e (even)")
        ->check(one_of({"n", "o", "e"}, "no such parity", true));
    command.add_option("--data-bits", overrides.data_bits, "Data bits")
        ->check(one_of({"7", "8"}, "not a number of data bits"));
    command.add_option("--stop-bits", overrides.stop_bits, "Stop bits")
        ->check(one_of({"1", "2"}, "not a number of stop bits"));
    add_use_switch(command, overrides.bcc, "--bcc", "--no-bcc",
                   "a block check character on every text");
    add_use_switch(command, overrides.serial_numbers, "--serial", "--no-serial",
                   "serial numbers on data texts");
    add_switch(command, overrides.binary, "--binary",
               "Binary mode: the file's bytes as they are stored", "--text",
               "Text mode: CR LF ends a line, 0x1A ends the data");
    command.add_option("--settings", overrides.settings_file, "Settings file to use")
        ->type_name("FILE");
    command.add_flag("--trace", overrides.trace, "Write every protocol step to the log");
}

ChosenSettings settings_with(const LineOverrides& overrides) {
    const std::string path =
        overrides.settings_file.value_or(default_settings_path(executable_dir()));
    if (const std::optional<std::string> problem = load_settings(path)) {
        std::cerr << "ostrel: " << cause_text({path, *problem, BUILT_IN_SETTINGS}) << '\n';
    }
    ChosenSettings chosen{path, settings};
    ProgramSettings& values = chosen.values;
    CommSettings& comm = values.comm;
    if (overrides.port) {
        if (auto index = com_port_index(*overrides.port)) {
            comm.port_index = static_cast<std::int16_t>(*index);
        } else {
            values.port_devices[static_cast<std::size_t>(comm.port_index)] = *overrides.port;
        }
    }
    if (overrides.baud) {
        comm.baud_rate = *overrides.baud;
    }
    if (overrides.parity) {
        const char letter = static_cast<char>(std::tolower((*overrides.parity)[0]));
        comm.parity = letter == 'o' ? 1 : letter == 'e' ? 2 : 0;
    }
    if (overrides.data_bits) {
        comm.eight_data_bits = *overrides.data_bits == 8 ? 1 : 0;
    }
    if (overrides.stop_bits) {
        comm.two_stop_bits = *overrides.stop_bits == 2 ? 1 : 0;
    }
    if (overrides.bcc) {
        comm.bcc_enabled = *overrides.bcc ? 1 : 0;
    }
    if (overrides.serial_numbers) {
        comm.serial_numbers = *overrides.serial_numbers ? 1 : 0;
    }
    if (overrides.binary) {
        values.binary_file = *overrides.binary ? 1 : 0;
    }
    if (overrides.trace) {
        values.verbose = TRACE_LEVEL;
    }
    return chosen;
}

void take_line_settings(const LineOverrides& overrides, TransferOptions& options) {
    const ChosenSettings chosen = settings_with(overrides);
    take_settings(options, chosen.values);
    options.line.settings_path = chosen.path;
}
