#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <CLI/CLI.hpp>

#include "app/transfer_options.h"
#include "settings/program_settings.h"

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
    bool operator==(const LineOverrides&) const = default;
};

void add_line_options(CLI::App& command, LineOverrides& overrides);

// Two flags that set one value either way, each with its own line of help. Each sets it as the
// parser meets it, so that of both the later counts, as of any option given twice.
template <typename Value>
void add_switch(CLI::App& command, Value& value, const std::string& on, const std::string& on_help,
                const std::string& off, const std::string& off_help) {
    command
        .add_flag_callback(
            on, [&value] { value = true; }, on_help)
        ->trigger_on_parse();
    command
        .add_flag_callback(
            off, [&value] { value = false; }, off_help)
        ->trigger_on_parse();
}

// The settings file read (the one named by --settings, or the usual one), and the values that the
// command uses: the file's, with the overrides on top. The loaded settings stay as the file has
// them.
struct ChosenSettings {
    std::string path;
    ProgramSettings values;
};
ChosenSettings settings_with(const LineOverrides& overrides);

// The transfers' options take those values, and the settings file's path.
void take_line_settings(const LineOverrides& overrides, TransferOptions& options);
