#pragma once

#include <cstdint>
#include <string>

#include "base/result_code.h"
#include "received_output.h"
#include "transfer_files.h"

struct FilesContext;

// Ends a receive whose output is prepared: a failed receive discards it, a successful one has its
// pair committed, and when the commit fails, the records the terminal was told are stored are
// kept under names of their own (ReceivedOutput::keep); then what killed receives left in its
// folders is removed. Returns the result, or what the commit gives.
ResultCode write_fld(FilesContext& ctx, ReceivedOutput& output, ResultCode result,
                     std::int32_t record_count);

// Ends the received file and, for a data file, writes the ".FLD" that describes it (from the
// transfer's paths, kind and layout), then puts both in place together. 0, or Er_DISKFULL where
// the system said there is no room, or Er_PATH, when the file cannot be ended, described or put
// in place, or the stop's result when a stop came while it waited for the folder; then the older
// pair is as it was, and the caller keeps (ReceivedOutput::keep) or discards the output.
ResultCode commit_received_pair(FilesContext& ctx, ReceivedOutput& output,
                                std::int32_t record_count);

// Where the description of the transfer's file goes (from its paths and kind); empty for a file
// that gets none: a program file, or a file named like a description itself.
std::string description_path(const TransferFiles& transfer);

// The most that the description of a file of data_size bytes takes on the disk.
std::int64_t description_size(const TransferFiles& transfer, std::int64_t data_size,
                              std::int32_t record_count);
