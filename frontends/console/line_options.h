#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <CLI/CLI.hpp>

// Options that override the settings file for one run.
struct LineOverrides {
    std::optional<std::string> port;  // a device path, COM1..COM4, or a network port's URL
    std::optional<std::uint32_t> baud;
    std::optional<std::string> parity;
    std::optional<int> data_bits;
    std::optional<int> stop_bits;
    std::optional<bool> bcc;
    std::optional<bool> serial_numbers;
    std::optional<bool> binary;
    std::optional<std::string> settings_file;
    bool trace = false;
};

void add_line_options(CLI::App& command, LineOverrides& overrides);

// Reads the settings file (the one named by --settings, or the usual one) and applies the
// overrides on top; returns the settings file's path.
std::string load_settings_with(const LineOverrides& overrides);
