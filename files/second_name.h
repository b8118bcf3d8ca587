#pragma once

#include <string>

struct FilesContext;
class ReceivedFile;

// Gives what stands at `path`, a regular file or a symbolic link (never followed), a second name
// beside it under one of its temporary names, leaving `path` as it is: a hard link, or where the
// file system has none, a copy of a regular file. Returns that name, or "" with the cause noted.
std::string second_name_aside(FilesContext& ctx, const std::string& path);

// Writes the bytes of the file at `from` into `copy`, prepared to be written: false with the
// cause noted.
bool copy_into(FilesContext& ctx, const std::string& from, ReceivedFile& copy);
// A copy of the file at `from` under the new name `to`, which appears only once it is whole and
// on the disk: false with the cause noted.
bool copy_file(FilesContext& ctx, const std::string& from, const std::string& to);
