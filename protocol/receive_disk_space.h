#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "files/transfer_files.h"

// The query that diskfree asks: free_space of the files layer. Tests put a nearly full or a
// failing disk in its place.
using FreeSpaceQuery = std::optional<std::uint64_t> (*)(const std::string& directory);
extern FreeSpaceQuery free_space_query;

// Free bytes of the file system that holds the output file's directory, or -1 when the drive
// letter is not one or the query fails.
std::int64_t diskfree(const TransferPaths& paths);
