#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/result_code.h"

// What one transfer did, for its line in the transfer log and for the program run after it.
struct TransferRecord {
    std::string command;  // "send" or "receive"
    std::chrono::system_clock::time_point began;
    std::chrono::steady_clock::time_point began_steady;
    std::string port;                 // the device, as the settings name it
    std::optional<std::string> file;  // the file on this computer, absolute; none before a heading
    std::int32_t records = 0;         // acknowledged (sent) or stored (received)
    std::int64_t bytes = 0;           // the file's size on this computer; 0 when none was stored
    ResultCode result = Er_NOERROR;
    std::string message;  // the result line
    std::vector<std::string> causes;
    double seconds = 0;
    std::optional<int> program_status;  // of the program run after a receive
};

// The path made absolute, with the system's own separators (left as it is when the system cannot
// say where it is).
std::string absolute_path(const std::string& path);

// A record whose transfer begins now.
TransferRecord begin_record(const char* command);

// Fills in what the command that just ended did, from the state it left.
void complete_record(TransferRecord& record, ResultCode result);
