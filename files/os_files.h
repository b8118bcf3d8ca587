#pragma once

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

#include "file_faults.h"
#include "free_space.h"

// The few file services that each operating system offers in its own way. Everything else of the
// files layer is built on the standard library. errno tells why a call failed. Those that create
// or change a file count against the faults they are given (file_faults.h; nullptr: none).

struct OsFileStatus {
    std::int64_t length;
    std::time_t last_write;
};

std::optional<OsFileStatus> os_file_status(const std::string& path);
std::optional<OsFileStatus> os_stream_status(std::FILE* file);
bool os_local_time(std::time_t time, std::tm& local);
std::optional<FreeSpace> os_free_space(const std::string& directory);

// What stands at a name, the name itself looked at: a symbolic link is not followed. other: a
// device, a pipe or a socket.
enum class EntryKind { absent, regular, link, folder, other };
// nullopt (errno set) when the system cannot tell, for example in a folder that may not be read.
std::optional<EntryKind> os_entry_kind(const std::string& path);
// Whether this user may write the file.
bool os_may_write(const std::string& path);
// The file that a symbolic link leads to at the end of its chain of links, as a full path;
// nullopt (errno set) for a link that leads nowhere (ENOENT) or in a circle (ELOOP).
std::optional<std::string> os_link_target(const std::string& path);

// Creates a file that must not exist yet, for writing in binary (the stream layer does the text
// translation itself). The file stays locked while it is open, so that the clean-up of another
// receive into its folder (os_remove_unlocked) leaves it alone.
std::FILE* os_create_new(const std::string& path, FileFaults* faults);
// Opens an existing file, not a link, for writing in binary from its start, without emptying it.
std::FILE* os_open_for_overwrite(const std::string& path, FileFaults* faults);
// Cuts the file off at the current position of the stream, after what the stream has written.
bool os_truncate_here(std::FILE* file, FileFaults* faults);
// Pushes what the system holds of the file to the device.
bool os_sync_stream(std::FILE* file, FileFaults* faults);
// Makes a rename inside the directory durable; a system without the need does nothing.
void os_sync_directory(const std::string& directory);
// Replaces an existing file of the new name.
bool os_rename(const std::string& from, const std::string& to, FileFaults* faults);
// Renames, failing with EEXIST instead of replacing a file of the new name.
bool os_rename_new(const std::string& from, const std::string& to, FileFaults* faults);
// Gives what stands at `from` (a file, or a symbolic link, which is not followed) the second name
// `to` in the same folder; fails with EEXIST when `to` exists, and on a file system without such
// links.
bool os_link(const std::string& from, const std::string& to, FileFaults* faults);
// Gives the new file the permissions of the older one and, where the system permits, its owner
// and group, so that a replaced file stays what its owner made it.
bool os_take_attributes(std::FILE* file, const std::string& older, FileFaults* faults);

// Keeps the receives of other processes out of a folder until os_unlock_folder: the files of one
// are put in place while the clean-up of another waits. Tries once, never waits: a value for
// os_unlock_folder, or -1 with errno EWOULDBLOCK while another process holds the lock (any other
// errno: no lock can be taken here, and the work goes on without).
std::intptr_t os_try_lock_folder(const std::string& directory);
// Who holds the folder's lock, for the cause: "NAME, pid N" where the system tells it.
std::string os_folder_lock_holder(const std::string& directory);
void os_unlock_folder(std::intptr_t lock);

// Appends the bytes to the file, made when missing, in one write: what several processes append
// at once never mixes. false, with errno, when it cannot be opened or written whole.
bool os_append(const std::string& path, std::string_view bytes);

// Removes a file unless a live receive holds it open (os_create_new): true when it was removed.
bool os_remove_unlocked(const std::string& path);

// Whether errno tells of a full device (or of a quota used up, where the system has quotas).
bool os_error_is_device_full(int error_number);
// Whether the system takes this 8.3 name (capitalised, extension with its dot or empty) for a
// device instead of a file, whatever folder it stands in.
bool is_reserved_device_name(const std::string& fname, const std::string& ext);
