// The watch on Linux: inotify on the nearest folder of the name that exists, and on the node.
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <vector>

#include "device_watch.h"

namespace fs = std::filesystem;

namespace {

// A node or a link that appears, or one renamed into place (udev makes links so).
constexpr std::uint32_t FOLDER_EVENTS = IN_CREATE | IN_MOVED_TO | IN_ATTRIB;
// The node is there but not yet ours: udev sets its group and mode a moment after making it.
constexpr std::uint32_t NODE_EVENTS = IN_ATTRIB;

}  // namespace

struct DeviceWatch::SystemWatch {
    int fd = -1;
    std::vector<int> watches;
};

DeviceWatch::DeviceWatch() : system_(std::make_unique<SystemWatch>()) {
    system_->fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
}

DeviceWatch::~DeviceWatch() {
    if (system_->fd >= 0) {
        ::close(system_->fd);
    }
}

void DeviceWatch::watch(const std::string& path) {
    const int fd = system_->fd;
    if (fd < 0) {
        return;
    }
    for (const int watch : system_->watches) {
        inotify_rm_watch(fd, watch);
    }
    system_->watches.clear();
    changed();
    std::error_code error;
    if (fs::exists(path, error)) {
        if (const int node = inotify_add_watch(fd, path.c_str(), NODE_EVENTS); node >= 0) {
            system_->watches.push_back(node);
        }
    }
    fs::path folder = fs::path(path).parent_path();
    while (!folder.empty() && !fs::is_directory(folder, error) && folder != folder.root_path()) {
        folder = folder.parent_path();
    }
    if (const int nearest =
            inotify_add_watch(fd, folder.empty() ? "." : folder.c_str(), FOLDER_EVENTS);
        nearest >= 0) {
        system_->watches.push_back(nearest);
    }
}

int DeviceWatch::wait_fd() const {
    return system_->fd;
}

bool DeviceWatch::changed() {
    if (system_->fd < 0) {
        return false;
    }
    bool any = false;
    alignas(inotify_event) char events[4096];
    while (::read(system_->fd, events, sizeof events) > 0) {
        any = true;
    }
    return any;
}
