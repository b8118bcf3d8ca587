// The watch on Windows: the system tells a window of ports that come, not a program without one,
// so a wait for a COM port looks again each second.
#include "device_watch.h"

struct DeviceWatch::SystemWatch {};

DeviceWatch::DeviceWatch() = default;
DeviceWatch::~DeviceWatch() = default;

void DeviceWatch::watch(const std::string&) {}

int DeviceWatch::wait_fd() const {
    return -1;
}

bool DeviceWatch::changed() {
    return false;
}
