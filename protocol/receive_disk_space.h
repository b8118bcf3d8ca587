#pragma once

#include <optional>
#include <string>

#include "base/result_code.h"
#include "files/free_space.h"

struct FilesContext;
struct TransferContext;

// The room left on the file system that holds the folder, as the transfer's free space query
// tells it, or nothing when the drive named (empty: the current one) is no drive letter or the
// query fails.
std::optional<FreeSpace> diskfree(FilesContext& ctx, const std::string& drive,
                                  const std::string& folder);

// Whether the disk holds the output that the accepted heading announces: the records with their
// line ends and, for a data file, its description, each file in whole blocks of its file system,
// beside the older files, which stay until the new ones are complete. Where only the older
// file's room makes the pair fit and no backup is to be made, the file is written over the older
// one instead, as the terminals' own programs store it. 0 or Er_DISKFULL.
ResultCode check_disk_space(TransferContext& ctx);
