// The serial devices as Linux describes them in sysfs: every tty with a device behind it, its
// driver and, for a USB adapter, the ids and names that the adapter gives itself; the stable
// names that udev makes for it; and whether this user may open its node.
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>

#include "sysfs_devices_posix.h"

namespace fs = std::filesystem;

namespace {

// A ttyS node exists for every UART the driver could serve; its type is 0 where none answers.
constexpr const char* NO_UART_TYPE = "0";
// The drivers that every UART's port and controller have, which tell nothing of the hardware.
constexpr std::string_view GENERIC_DRIVERS[] = {"port", "ctrl"};
constexpr const char* STABLE_NAME_FOLDERS[] = {"serial/by-id", "serial/by-path"};

// The entries of a folder; none when it is not there.
std::vector<fs::path> entries_of(const fs::path& folder) {
    std::vector<fs::path> entries;
    std::error_code error;
    for (fs::directory_iterator entry(folder, error); !error && entry != fs::directory_iterator();
         entry.increment(error)) {
        entries.push_back(entry->path());
    }
    return entries;
}

std::string first_line(const fs::path& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

std::string link_name(const fs::path& link) {
    std::error_code error;
    const fs::path target = fs::canonical(link, error);
    return error ? std::string() : target.filename().string();
}

// The driver of the device or, past the generic ones, of the nearest device above it.
std::string driver_of(const fs::path& device, const fs::path& sysfs) {
    for (fs::path folder = device; folder.has_relative_path() && folder != sysfs;
         folder = folder.parent_path()) {
        const std::string driver = link_name(folder / "driver");
        if (!driver.empty() && std::find(std::begin(GENERIC_DRIVERS), std::end(GENERIC_DRIVERS),
                                         driver) == std::end(GENERIC_DRIVERS)) {
            return driver;
        }
    }
    return {};
}

// The USB device that the tty's device belongs to: the nearest folder above it with the ids.
void describe_usb(const fs::path& device, const fs::path& sysfs, SerialDevice& serial) {
    for (fs::path folder = device; folder.has_relative_path() && folder != sysfs;
         folder = folder.parent_path()) {
        if (fs::exists(folder / "idVendor")) {
            serial.usb_id =
                first_line(folder / "idVendor") + ":" + first_line(folder / "idProduct");
            serial.product = first_line(folder / "product");
            serial.maker = first_line(folder / "manufacturer");
            return;
        }
    }
}

void add_stable_names(const DeviceRoots& roots, std::vector<SerialDevice>& devices) {
    for (const char* folder : STABLE_NAME_FOLDERS) {
        for (const fs::path& link : entries_of(fs::path(roots.dev) / folder)) {
            for (SerialDevice& device : devices) {
                std::error_code error;
                if (fs::equivalent(link, device.path, error)) {
                    device.aliases.push_back(link.string());
                }
            }
        }
    }
    for (SerialDevice& device : devices) {
        std::sort(device.aliases.begin(), device.aliases.end());
    }
}

std::string access_problem(const std::string& path, const DeviceUser& user) {
    struct stat node {};
    if (::stat(path.c_str(), &node) != 0) {
        return "(there is no " + path + ")";
    }
    if (may_open(node, user)) {
        return {};
    }
    return "(permission denied): " + access_hint(node, user);
}

}  // namespace

std::vector<SerialDevice> list_serial_devices_in(const DeviceRoots& roots, const DeviceUser& user) {
    std::vector<SerialDevice> devices;
    const fs::path sysfs = fs::path(roots.sysfs);
    std::error_code unreachable;
    // Where the walks up from a device stop.
    const fs::path top = fs::canonical(sysfs, unreachable);
    for (const fs::path& tty : entries_of(sysfs / "class/tty")) {
        const std::string name = tty.filename().string();
        std::error_code missing;
        const fs::path device = fs::canonical(tty / "device", missing);
        // Virtual terminals and pseudo-terminals have no device behind them.
        if (missing || (name.starts_with("ttyS") && first_line(tty / "type") == NO_UART_TYPE)) {
            continue;
        }
        SerialDevice serial;
        serial.path = (fs::path(roots.dev) / name).string();
        serial.driver = driver_of(device, top);
        describe_usb(device, top, serial);
        serial.no_access = access_problem(serial.path, user);
        devices.push_back(std::move(serial));
    }
    std::sort(devices.begin(), devices.end(),
              [](const SerialDevice& a, const SerialDevice& b) { return a.path < b.path; });
    add_stable_names(roots, devices);
    return devices;
}

std::string device_identity_in(const DeviceRoots& roots, const std::string& device) {
    std::error_code error;
    const std::string name = fs::canonical(device, error).filename().string();
    const fs::path sysfs = fs::path(roots.sysfs);
    const fs::path top = fs::canonical(sysfs, error);
    const fs::path hardware = fs::canonical(sysfs / "class/tty" / name / "device", error);
    if (error || name.empty()) {
        return {};
    }
    for (fs::path folder = hardware; folder.has_relative_path() && folder != top;
         folder = folder.parent_path()) {
        if (fs::exists(folder / "idVendor")) {
            const std::string serial = first_line(folder / "serial");
            if (!serial.empty()) {
                return "USB serial " + serial + " (" + first_line(folder / "idVendor") + ":" +
                       first_line(folder / "idProduct") + ")";
            }
            break;
        }
    }
    // A USB adapter's tty has a device of its own, named as the node is: the number that the
    // next plug-in may change.
    const fs::path in_place = hardware.filename() == name ? hardware.parent_path() : hardware;
    const fs::path place = in_place.lexically_relative(top / "devices");
    return place.empty() ? in_place.string() : place.string();
}

std::string device_identity(const std::string& device) {
    return device_identity_in(DeviceRoots{}, device);
}

std::vector<SerialDevice> list_serial_devices() {
    return list_serial_devices_in(DeviceRoots{}, this_user());
}
