#pragma once

#include <string>
#include <vector>

struct SerialDevice {
    std::string path;    // as a user would name it
    std::string target;  // the device node it leads to (the same for a plain node)
};

// The serial devices of this machine: stable /dev/serial/by-id names first, then the ttyS
// (only where a UART answers behind it), ttyUSB and ttyACM nodes.
std::vector<SerialDevice> list_serial_devices();
