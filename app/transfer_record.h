#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "outcome.h"

struct TransferContext;

// What one transfer did: its outcome, and what its line in the transfer log (transfer_log.h) and
// the program run after it tell of it. The one definition of the log line's fields.
struct TransferRecord : Outcome {
    std::string command;  // "send" or "receive"
    // Of a line that tells no transfer but what became of the loop's device: "device_gone" and
    // the like; none for a transfer.
    std::optional<std::string> event;
    std::chrono::system_clock::time_point began;
    std::chrono::steady_clock::time_point began_steady;
    std::string port;                 // the device, as the settings name it
    std::optional<std::string> file;  // the file on this computer, absolute; none before a heading
    std::string description;          // its ".FLD", absolute; empty for none (not logged)
    std::int32_t records = 0;         // acknowledged (sent) or stored (received)
    std::int64_t bytes = 0;           // the file's size on this computer; 0 when none was stored
    double seconds = 0;
    std::optional<int> program_status;  // of the program run after a receive
    // A receive that stores its data file in a database (--store): the id its pair was spooled
    // under, and what came of the store: "stored", "waiting" (the database could not be reached;
    // it is tried again) or "refused" (the database refused it; it stays in the spool).
    std::string transfer_id;
    std::optional<std::string> stored;
};

// The path made absolute, with the system's own separators (left as it is when the system cannot
// say where it is).
std::string absolute_path(const std::string& path);

// A record whose transfer begins now.
TransferRecord begin_record(const char* command);

// Fills in what the transfer of the context did and how it ended, taking its causes: the record
// is the transfer's outcome.
void complete_record(TransferRecord& record, TransferContext& ctx, ResultCode result);
