/*
 * Builds the listing as one string and leaves printing to the caller. The devices come first, then
 * the configured ports, each looked up among those same devices and, failing that, in the file
 * system.
 */
#include "port_listing.h"

#include <algorithm>
#include <filesystem>

#include "serial/network_address.h"

namespace {

// "ftdi_sio, USB 0403:6001, FT232R USB UART by FTDI"
std::string described(const SerialDevice& device) {
    // Empty facts are left out, so no stray commas appear: without a driver or maker the example
    // above shrinks to "USB 0403:6001, FT232R USB UART". With nothing known the result is empty,
    // and the caller then prints the path alone.
    std::vector<std::string> parts;
    if (!device.driver.empty()) {
        parts.push_back(device.driver);
    }
    if (!device.usb_id.empty()) {
        parts.push_back("USB " + device.usb_id);
    }
    if (!device.product.empty()) {
        parts.push_back(device.product + (device.maker.empty() ? "" : " by " + device.maker));
    }
    std::string text;
    for (const std::string& part : parts) {
        text += (text.empty() ? "" : ", ") + part;
    }
    return text;
}

// An alias counts as the device itself, so a setting that uses one is not shown as missing.
bool names_device(const std::string& name, const SerialDevice& device) {
    return name == device.path ||
           std::find(device.aliases.begin(), device.aliases.end(), name) != device.aliases.end();
}

// A device that the system lists, or (a pseudo-terminal, say) a node that is there. A network
// port is no file of this machine: whether it is there shows when it is used.
bool present(const std::string& name, const std::vector<SerialDevice>& devices) {
    if (network_protocol_of(name) != NetworkProtocol::none) {
        return true;
    }
    // The error code turns a failed look into "not there" instead of an exception.
    std::error_code error;
    return std::any_of(
               devices.begin(), devices.end(),
               [&name](const SerialDevice& device) { return names_device(name, device); }) ||
           std::filesystem::exists(name, error);
}

}  // namespace

std::string port_listing(const std::vector<SerialDevice>& devices,
                         const ProgramSettings& settings) {
    std::string text = "Serial devices of this machine:\n";
    if (devices.empty()) {
        text += "  none found\n";
    }
    for (const SerialDevice& device : devices) {
        const std::string description = described(device);
        text += "  " + device.path + (description.empty() ? "" : "  " + description) + '\n';
        for (const std::string& alias : device.aliases) {
            text += "      also " + alias + '\n';
        }
        if (!device.no_access.empty()) {
            text += "      you may not open it " + device.no_access + '\n';
        }
    }
    text += "\nThe ports of the settings ([Ports]; ComParam chooses one):\n";
    // Indexes start at 0 and names at 1, so a port_index of 1 marks the COM2 line.
    for (int index = 0; index < PORT_COUNT; ++index) {
        const std::string& mapped = settings.port_devices[static_cast<std::size_t>(index)];
        // The two marks are independent: the chosen port can also be missing, and its line then
        // carries both.
        text += "  COM" + std::to_string(index + 1) + " = " + mapped +
                (present(mapped, devices) ? "" : " (missing)") +
                (index == settings.comm.port_index ? "  <- the port the settings use" : "") + '\n';
    }
    return text;
}
