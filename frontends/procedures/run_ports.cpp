#include "run_ports.h"

#include "desktop.h"
#include "settings/port_devices.h"

void map_port_for_run(int index, const std::string& device) {
    const auto slot = static_cast<std::size_t>(index);
    if (!desktop.kept_port_devices[slot]) {
        desktop.kept_port_devices[slot] = settings.port_devices[slot];
    }
    set_port_device(slot, device);
}

void restore_run_ports() {
    for (std::size_t slot = 0; slot < desktop.kept_port_devices.size(); ++slot) {
        if (auto& kept = desktop.kept_port_devices[slot]) {
            set_port_device(slot, *kept);
            kept.reset();
        }
    }
}
