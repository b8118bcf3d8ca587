#pragma once

#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "app/transfer_options.h"
#include "line_options.h"
#include "unattended_options.h"

// What `receive` is given, and a service's loop with it: the line, the transfer's extras, the
// receive's own, and where to store.
struct ReceiveOptions {
    LineOverrides line;
    TransferExtras extras;
    ReceiveExtras receive_extras;
    std::string path = ".";
    bool loop = false;
    bool operator==(const ReceiveOptions&) const = default;
};

// The receive's options and its PATH, under the help text given for PATH; with_loop: --loop too
// (a service's loop is a loop without it).
void add_receive_options(CLI::App& command, ReceiveOptions& options, const std::string& path_help,
                         bool with_loop);

// The words that give these options to the receive's parser again, each option as --NAME=VALUE
// (a value may begin with a dash), PATH last.
std::vector<std::string> receive_option_words(const ReceiveOptions& options);

// A directory asks for the name the heading carries; anything else names the file to write.
std::string receive_target(const std::string& path);
// The name the heading carries, in the folder, whether the folder is there yet or not.
std::string folder_target(const std::string& folder);

// The options checked and put into the transfers' options, with the settings read: false, with
// the reason on standard error, for a usage error.
bool apply_receive_options(const ReceiveOptions& receive, TransferOptions& options);
