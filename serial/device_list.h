#pragma once

#include <string>
#include <vector>

// A serial device of this machine, as far as the system describes it.
struct SerialDevice {
    std::string path;                  // the name to open it by: /dev/ttyUSB0, COM3
    std::vector<std::string> aliases;  // stable names that lead to it: /dev/serial/by-id/...
    std::string driver;                // ftdi_sio, cdc_acm, serial8250
    std::string usb_id;                // vendor:product of a USB device, "0403:6001"
    std::string product;               // as the device names itself
    std::string maker;
    // Why this user may not open it, and what to do, "(permission denied): ..."; empty: it may.
    std::string no_access;
};

// The serial devices of this machine, in the order of their names: every one that the system
// has hardware for (a ttyS node only where a UART answers behind it).
std::vector<SerialDevice> list_serial_devices();
