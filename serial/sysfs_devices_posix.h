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

// What tells the device behind a name (a node below roots.dev, or a link to one) from another
// that may come under the name later: "USB serial A1B2C3 (0403:6001)" for an adapter that gives
// itself a serial number, else where it is plugged in, "usb1/1-2/1-2:1.0" (as by-path names tell
// it). Empty when the tree knows no device behind it (a pseudo-terminal).
std::string device_identity_in(const DeviceRoots& roots, const std::string& device);
std::string device_identity(const std::string& device);
