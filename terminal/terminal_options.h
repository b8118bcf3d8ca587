#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/usage.h"
#include "terminal/receiver.h"
#include "terminal/sender.h"

struct TerminalOptions {
    // The line.
    std::string device;
    bool pty = false;
    std::string listen;  // ADDRESS:PORT of a network port on the loopback interface
    int baud = 19200;
    TextFormat format;
    int count = 1;
    bool quiet = false;
    Millis timeout_ms = 3000;
    Millis delay_ms = 0;
    double flip_rate = 0.0;
    std::uint32_t seed = 1;
    // The role.
    bool receive = false;
    std::string dir;
    std::string offer;  // sent to a PC that does not call within offer_after_ms
    Millis offer_after_ms = 1000;
    ReceiveFaults receive_faults;
    std::vector<std::string> files;
    std::string fields;
    bool binary = false;
    SendFaults send_faults;
};

// Fills `options` from the command line. Returns -1 when the terminal is to run, else the exit
// status to end with at once: 0 after --help, EXIT_USAGE after a usage error (its one line on
// standard error).
int parse_command_line(int argc, const char* const* argv, TerminalOptions& options);
