#include "posix_open_error.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <optional>

#include "base/lock_holder_posix.h"
#include "base/system_text.h"
#include "device_access_posix.h"

namespace {

// The folders where serial programs leave a lock file that names their process.
constexpr const char* LOCK_FILE_FOLDERS[] = {"/run/lock/", "/var/lock/"};

// Signal 0 delivers nothing and only tests for the process; EPERM means that it exists but belongs
// to another user. Zero and negative pids are ruled out first, since kill takes them for process
// groups.
bool process_runs(pid_t pid) {
    return pid > 0 && (kill(pid, 0) == 0 || errno == EPERM);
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
    if (!holder) {
        holder = lock_file_holder(device);
    }
    if (!holder) {
        return port_busy({});
    }
    return port_busy(process_text(*holder));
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
