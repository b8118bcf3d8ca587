#pragma once

#include <chrono>
#include <string>

#include "base/frontend.h"
#include "transfer_record.h"

// The transfer log (ostrel's --log FILE): one JSON object per transfer on a line of its own, with
// the keys time, command, port, file, records, bytes, result, message, seconds and causes; after a
// receive that stores its file in a database transfer_id and stored, and run_status after one that
// ran a program. A receive loop's line about its device has the same keys and an event after the
// command. Several processes may append to one log at once.

// The time as ISO 8601 in local time with its offset from UTC: 2026-03-01T14:05:09.250+01:00.
std::string iso_local_time(std::chrono::system_clock::time_point time);

// The line of a record, ended by LF.
std::string transfer_log_line(const TransferRecord& record);

// The log path that stands for standard error, where a service manager (journald) keeps it.
inline constexpr const char* STANDARD_ERROR_LOG = "-";

// Appends the record's line; when the log cannot take it, says so after the result line.
void append_transfer_log(const std::string& log_path, const TransferRecord& record,
                         Frontend& frontend);
