#pragma once

#include <string>
#include <vector>

#include "device_access_posix.h"
#include "device_list.h"

// Where the system describes its devices (the tests give a tree of their own).
struct DeviceRoots {
    std::string sysfs = "/sys";
    std::string dev = "/dev";
};

// The serial devices that the tree describes, with their access judged for the user.
std::vector<SerialDevice> list_serial_devices_in(const DeviceRoots& roots, const DeviceUser& user);
