/*
 * Turns an errno from a device call into a PortError that a user can act on. Most codes map
 * straight to a fault and a text, but a denied or busy device is looked at again by its path, for
 * a group hint or for the holder's name and pid. Those lookups are best effort: when one finds
 * nothing, the fault stays the same and only the detail is left out.
 */
#include "posix_open_error.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>

#include "base/system_text.h"
#include "device_access_posix.h"

namespace {

// Where the system lists the flock locks, with the holder's process and the locked file.
constexpr const char* LOCKS_FILE = "/proc/locks";
// The folders where serial programs leave a lock file that names their process.
constexpr const char* LOCK_FILE_FOLDERS[] = {"/run/lock/", "/var/lock/"};

// Gives an empty name when the process has ended or its entry cannot be read.
std::string process_name(pid_t pid) {
    std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    std::getline(comm, name);
    return name;
}

// Signal 0 delivers nothing and only tests for the process; EPERM means that it exists but belongs
// to another user. Zero and negative pids are ruled out first, since kill takes them for process
// groups.
bool process_runs(pid_t pid) {
    return pid > 0 && (kill(pid, 0) == 0 || errno == EPERM);
}

// The process that holds the device's flock, as the system's list of locks tells it.
std::optional<pid_t> flock_holder(const struct stat& device) {
    std::ifstream locks(LOCKS_FILE);
    std::string line;
    while (std::getline(locks, line)) {
        std::istringstream fields(line);
        std::string number, kind, mode, access, file;
        pid_t pid = 0;
        if (!(fields >> number >> kind >> mode >> access >> pid >> file) || kind != "FLOCK") {
            continue;  // a POSIX lock, or a waiter ("->") behind a holder
        }
        unsigned dev_major = 0, dev_minor = 0;
        unsigned long inode = 0;
        // The file field reads like "00:05:123": device numbers in hexadecimal, inode in decimal.
        // They identify the filesystem that holds the device node, hence st_dev and not st_rdev.
        if (std::sscanf(file.c_str(), "%x:%x:%lu", &dev_major, &dev_minor, &inode) == 3 &&
            dev_major == major(device.st_dev) && dev_minor == minor(device.st_dev) &&
            inode == device.st_ino) {
            return pid;
        }
    }
    return std::nullopt;
}

// The process named by a lock file "LCK..ttyUSB0", as other serial programs leave them.
std::optional<pid_t> lock_file_holder(const std::string& device) {
    const std::string name = "LCK.." + device.substr(device.find_last_of('/') + 1);
    for (const char* folder : LOCK_FILE_FOLDERS) {
        std::ifstream lock(folder + name);
        pid_t pid = 0;
        // A lock file left by a program that has since ended is passed over.
        if (lock >> pid && process_runs(pid)) {
            return pid;
        }
    }
    return std::nullopt;
}

PortError busy(const std::string& device) {
    struct stat info {};
    std::optional<pid_t> holder;
    if (::stat(device.c_str(), &info) == 0) {
        holder = flock_holder(info);
    }
    // The lock files come second, since they are found by name alone: "/dev/pts/3" looks for
    // "LCK..3".
    if (!holder) {
        holder = lock_file_holder(device);
    }
    if (!holder) {
        return port_busy({});
    }
    const std::string name = process_name(*holder);
    return port_busy((name.empty() ? std::string() : name + ", ") + "pid " +
                     std::to_string(*holder));
}

PortError denied(const std::string& device, int error_number) {
    PortError error{PortFault::denied, system_text(error_number), {}};
    struct stat info {};
    if (::stat(device.c_str(), &info) == 0) {
        error.hint = access_hint(info, this_user());
    }
    return error;
}

}  // namespace

// The errno comes in as an argument because calls made before or during the lookup may overwrite
// the global one.
PortError open_error(const std::string& device, int error_number) {
    switch (error_number) {
        case ENOENT:
            return {PortFault::missing, "no such device", {}};
        case ENXIO:
        case ENODEV:
            return {PortFault::missing, "no such device: nothing answers behind its name", {}};
        case EACCES:
        case EPERM:
            return denied(device, error_number);
        case EBUSY:
            return busy(device);
        case EISDIR:
        case ENOTTY:
            return {PortFault::not_a_port, "not a serial device", {}};
        default:
            return {PortFault::other, system_text(error_number), {}};
    }
}

PortError refused_by_system(std::string_view config_text, int error_number) {
    return settings_refused(config_text, error_number != 0 ? system_text(error_number) : "");
}
