#pragma once

#include <cstdint>

#include "base/result_code.h"
#include "received_file.h"

// Ends a receive whose output file is open: a failed receive discards it; a successful one puts
// it in place and, for a data file, writes the ".FLD" that describes it (from transfer.paths,
// transfer.file_kind and transfer.layout). Returns the result, or Er_PATH when the file cannot be
// put in place or described.
ResultCode write_fld(ReceivedFile& file, ResultCode result, std::int32_t record_count);
