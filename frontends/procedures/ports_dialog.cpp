#include <string_view>

#include "desktop.h"
#include "dialogs.h"
#include "serial/device_list.h"
#include "settings/port_devices.h"

namespace {

constexpr int DEVICE_TEXT_SIZE = 4096;

// Relies on the box ids being consecutive in port order: index 2 gives ID_PORT_DEVICE_COM1 + 2.
int device_box(std::size_t port) {
    return ID_PORT_DEVICE_COM1 + static_cast<int>(port);
}

// The result is a view into the caller's text, so take_boxes copies it before the buffer is filled
// again.
std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

void fill_boxes(Window dialog) {
    const std::vector<SerialDevice> devices = list_serial_devices();
    for (std::size_t port = 0; port < settings.port_devices.size(); ++port) {
        for (const SerialDevice& device : devices) {
            add_combo_item(dialog, device_box(port), device.path);
            for (const std::string& alias : device.aliases) {
                add_combo_item(dialog, device_box(port), alias);
            }
        }
        // Written whether or not the list holds it, so a configured device that is not listed now
        // still stands in its box.
        set_dlg_item_text(dialog, device_box(port), settings.port_devices[port]);
    }
}

// An emptied box puts its port back on the built-in device, as a missing key does.
void take_boxes(Window dialog) {
    char text[DEVICE_TEXT_SIZE];
    for (std::size_t port = 0; port < settings.port_devices.size(); ++port) {
        get_dlg_item_text(dialog, device_box(port), text, DEVICE_TEXT_SIZE);
        std::string device(trimmed(text));
        if (device.empty()) {
            device = default_port_devices[port];
        }
        if (device != settings.port_devices[port]) {
            // The user's choice is saved, also for a port that this run had mapped elsewhere.
            set_port_device(port, device);
            desktop.kept_port_devices[port].reset();
        }
    }
}

}  // namespace

ProcResult PORTS(Window dialog, Message message, WParam wparam, LParam) {
    if (message == WM_INITDIALOG) {
        fill_boxes(dialog);
        return true;
    }
    if (message != WM_COMMAND) {
        return false;
    }
    switch (low_word(wparam)) {
        case IDOK:
            take_boxes(dialog);
            end_dialog(dialog, true);
            return true;
        case IDCANCEL:
            end_dialog(dialog, false);
            return true;
        default:
            return false;
    }
}
