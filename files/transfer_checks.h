#pragma once

#include <filesystem>
#include <string>

#include "base/cause.h"
#include "base/result_code.h"
#include "transfer_files.h"

// What a command looks at before it asks for anything or opens the port, so that a mistake in
// the path is reported at once and as what it is. Each notes the cause of its failure.

// What stands under a name that is no regular file, for a cause line: "a folder", "a pipe",
// "a device", "a socket".
const char* what_stands_there(std::filesystem::file_type type);

// The file to send must be a regular file that may be read: Er_FILENOTFOUND for a missing one
// or for something else under its name (a folder; a pipe or a device, whose open could wait for
// ever), Er_PATH for one that may not be read.
ResultCode check_file_to_send(Causes& causes, const std::string& path);

// The folder to receive into must be there: Er_PATH when it is not, or is no folder.
ResultCode check_receive_folder(Causes& causes, const TransferPaths& paths);
