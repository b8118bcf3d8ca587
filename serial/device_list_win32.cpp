#include <windows.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "device_list.h"

namespace {

// Where the system lists the serial ports that are present: the device's own name, and the COM
// name as its value. The device's name tells its driver: \Device\VCP0, \Device\Serial0.
constexpr const char* SERIAL_PORTS_KEY = "HARDWARE\\DEVICEMAP\\SERIALCOMM";
constexpr std::string_view DEVICE_FOLDER = "\\Device\\";
constexpr DWORD NAME_ROOM = 256;

// COM2 before COM10.
bool by_port_number(const SerialDevice& a, const SerialDevice& b) {
    if (a.path.size() != b.path.size()) {
        return a.path.size() < b.path.size();
    }
    return a.path < b.path;
}

}  // namespace

std::vector<SerialDevice> list_serial_devices() {
    std::vector<SerialDevice> devices;
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, SERIAL_PORTS_KEY, 0, KEY_READ, &key) != ERROR_SUCCESS) {
        return devices;
    }
    for (DWORD index = 0;; ++index) {
        char device[NAME_ROOM];
        DWORD device_size = sizeof device;
        BYTE port[NAME_ROOM];
        DWORD port_size = sizeof port - 1;
        DWORD type = 0;
        const LONG found =
            RegEnumValueA(key, index, device, &device_size, nullptr, &type, port, &port_size);
        if (found == ERROR_NO_MORE_ITEMS) {
            break;
        }
        if (found != ERROR_SUCCESS || type != REG_SZ) {
            continue;
        }
        port[port_size] = '\0';
        SerialDevice serial;
        serial.path = reinterpret_cast<const char*>(port);
        serial.driver = device;
        if (serial.driver.starts_with(DEVICE_FOLDER)) {
            serial.driver.erase(0, DEVICE_FOLDER.size());
        }
        devices.push_back(std::move(serial));
    }
    RegCloseKey(key);
    std::sort(devices.begin(), devices.end(), by_port_number);
    return devices;
}
