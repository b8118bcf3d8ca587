#pragma once

#include <cstdint>

#include "files/transfer_files.h"

struct FilesContext;

// Free bytes of the file system that holds the output file's directory, as the transfer's free
// space query tells them, or -1 when the drive letter is not one or the query fails.
std::int64_t diskfree(FilesContext& ctx, const TransferPaths& paths);
