#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <optional>
#include <string>

// Who holds a lock, as the system tells it: for the cause of a port or a folder that another
// program keeps.

// The process that holds a flock lock on the file (a device, a folder), from the system's list
// of locks; nothing when the list names none (or the system keeps no such list).
std::optional<pid_t> flock_holder(const struct stat& file);

// The process as a cause names it: "NAME, pid N", or "pid N" when its name cannot be read.
std::string process_text(pid_t pid);
