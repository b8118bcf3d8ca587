#pragma once

#include <optional>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "receive_arguments.h"

// What the command line of an SCM service says: `PROGRAM service run NAME [receive options]
// FOLDER`, the loop of `receive --loop` under the service control manager.
struct ServiceRun {
    std::string name;
    ReceiveOptions receive;
    bool operator==(const ServiceRun&) const = default;
};

// The words of `service run` (and of `service install`, which takes the same): NAME, the
// receive's options, FOLDER.
void add_service_run_options(CLI::App& command, ServiceRun& run, const std::string& folder_help);

// The program and the words that start it as the service.
std::vector<std::string> service_command(const std::string& program, const ServiceRun& run);

// What a command line of a service means to this program, read by the parser that the program
// uses when the service starts; nullopt when it is none of its services' or does not read.
std::optional<ServiceRun> read_service_command(const std::vector<std::string>& command);

// Whether two names are one as Windows names files, services and accounts: without regard to case.
bool same_name(const std::string& a, const std::string& b);

// Whether a program path names ostrel.exe (or ostrel), whichever folder it lies in.
bool is_ostrel_program(const std::string& program);
