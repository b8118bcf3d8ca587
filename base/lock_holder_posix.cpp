#include "lock_holder_posix.h"

#include <sys/sysmacros.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

// Where the system lists the flock locks, with the holder's process and the locked file.
constexpr const char* LOCKS_FILE = "/proc/locks";

std::string process_name(pid_t pid) {
    std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    std::getline(comm, name);
    return name;
}

}  // namespace

std::optional<pid_t> flock_holder(const struct stat& file) {
    std::ifstream locks(LOCKS_FILE);
    std::string line;
    while (std::getline(locks, line)) {
        std::istringstream fields(line);
        std::string number, kind, mode, access, locked;
        pid_t pid = 0;
        if (!(fields >> number >> kind >> mode >> access >> pid >> locked) || kind != "FLOCK") {
            continue;  // a POSIX lock, or a waiter ("->") behind a holder
        }
        unsigned dev_major = 0, dev_minor = 0;
        unsigned long inode = 0;
        if (std::sscanf(locked.c_str(), "%x:%x:%lu", &dev_major, &dev_minor, &inode) == 3 &&
            dev_major == major(file.st_dev) && dev_minor == minor(file.st_dev) &&
            inode == file.st_ino) {
            return pid;
        }
    }
    return std::nullopt;
}

std::string process_text(pid_t pid) {
    const std::string name = process_name(pid);
    return (name.empty() ? std::string() : name + ", ") + "pid " + std::to_string(pid);
}
