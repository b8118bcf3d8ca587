#pragma once

#include <optional>
#include <string>

#include <CLI/CLI.hpp>

#include "app/transfer_options.h"

// The options of send and receive for scripts and services: the transfer log and a time limit on
// each transfer, and for receive the backups of older files, the program run after each one and
// the database its data files go to.
struct TransferExtras {
    std::optional<std::string> log;
    std::optional<double> max_time;  // seconds
    bool operator==(const TransferExtras&) const = default;
};

struct ReceiveExtras {
    std::optional<std::string> backup;  // the word of --backup[=CONTROL], "true" when bare
    std::optional<std::string> suffix;
    std::optional<std::string> run;
    std::optional<std::string> store;    // the database of --store
    std::string encoding;                // the terminals' code page of the values stored
    std::optional<std::string> metrics;  // of a loop
    bool operator==(const ReceiveExtras&) const = default;
};

void add_transfer_extras(CLI::App& command, TransferExtras& extras);
void add_receive_extras(CLI::App& command, ReceiveExtras& extras);

// Checks the options and puts them into the transfers' options, before any port is opened: false,
// with the reason on standard error, for a usage error.
bool apply_transfer_extras(const TransferExtras& extras, TransferOptions& options);
bool apply_receive_extras(const ReceiveExtras& extras, TransferOptions& options);
