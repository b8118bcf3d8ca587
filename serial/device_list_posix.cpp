#include "device_list.h"

#include <fcntl.h>
#include <linux/serial.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Every ttyS node exists whether or not hardware stands behind it; the driver knows.
bool uart_answers(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    serial_struct info = {};
    const bool present = ioctl(fd, TIOCGSERIAL, &info) == 0 && info.type != PORT_UNKNOWN;
    ::close(fd);
    return present;
}

bool is_listed_node(const std::string& name) {
    return name.starts_with("ttyS") || name.starts_with("ttyUSB") || name.starts_with("ttyACM");
}

}  // namespace

std::vector<SerialDevice> list_serial_devices() {
    std::vector<SerialDevice> devices;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/dev/serial/by-id", error)) {
        devices.push_back({entry.path().string(), fs::canonical(entry.path(), error).string()});
    }
    std::sort(devices.begin(), devices.end(),
              [](const SerialDevice& a, const SerialDevice& b) { return a.path < b.path; });

    std::vector<SerialDevice> nodes;
    for (const auto& entry : fs::directory_iterator("/dev", error)) {
        const std::string name = entry.path().filename().string();
        if (!is_listed_node(name)) {
            continue;
        }
        const std::string path = entry.path().string();
        if (name.starts_with("ttyS") && !uart_answers(path)) {
            continue;
        }
        nodes.push_back({path, path});
    }
    std::sort(nodes.begin(), nodes.end(),
              [](const SerialDevice& a, const SerialDevice& b) { return a.path < b.path; });
    devices.insert(devices.end(), nodes.begin(), nodes.end());
    return devices;
}
