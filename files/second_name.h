#pragma once

#include <string>

struct FilesContext;

// Gives what stands at `path`, a regular file or a symbolic link (never followed), a second name
// beside it under one of its temporary names, leaving `path` as it is: a hard link, or where the
// file system has none, a copy of a regular file. Returns that name, or "" with the cause noted.
std::string second_name_aside(FilesContext& ctx, const std::string& path);
