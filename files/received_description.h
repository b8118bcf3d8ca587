#pragma once

#include <cstdint>
#include <string>

#include "base/result_code.h"
#include "received_output.h"

// Ends a receive whose output is prepared: a failed receive discards it; a successful one ends
// the file and, for a data file, writes the ".FLD" that describes it (from transfer.paths,
// transfer.file_kind and transfer.layout), then puts both in place together. Returns the result,
// or Er_PATH when the file cannot be ended, described or put in place; the folder is then as it
// was.
ResultCode write_fld(ReceivedOutput& output, ResultCode result, std::int32_t record_count);

// Where the description of the transfer's file goes (from transfer.paths and transfer.file_kind);
// empty for a file that gets none: a program file, or a file named like a description itself.
std::string description_path();

// The most that the description of a file of data_size bytes takes on the disk.
std::int64_t description_size(std::int64_t data_size, std::int32_t record_count);
