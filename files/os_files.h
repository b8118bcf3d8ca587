#pragma once

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <optional>
#include <string>

// The few file services that each operating system offers in its own way. Everything else of the
// files layer is built on the standard library. errno tells why a call failed.

struct OsFileStatus {
    std::int64_t length;
    std::time_t last_write;
};

std::optional<OsFileStatus> os_file_status(const std::string& path);
std::optional<OsFileStatus> os_stream_status(std::FILE* file);
bool os_local_time(std::time_t time, std::tm& local);
std::optional<std::uint64_t> os_free_space(const std::string& directory);
// Creates a file that must not exist yet, for writing in binary (the stream layer does the text
// translation itself).
std::FILE* os_create_new(const std::string& path);
// Pushes what the system holds of the file to the device.
bool os_sync_stream(std::FILE* file);
// Makes a rename inside the directory durable; a system without the need does nothing.
void os_sync_directory(const std::string& directory);
// Replaces an existing file of the new name.
bool os_rename(const std::string& from, const std::string& to);
// Whether errno tells of a full device (or of a quota used up, where the system has quotas).
bool os_error_is_device_full(int error_number);
// Whether the system takes this 8.3 name (capitalised, extension with its dot or empty) for a
// device instead of a file, whatever folder it stands in.
bool is_reserved_device_name(const std::string& fname, const std::string& ext);
