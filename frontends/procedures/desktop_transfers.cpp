#include "desktop_transfers.h"

#include "desktop.h"
#include "window_frontend.h"

TransferOptions desktop_transfer_options() {
    TransferOptions options;
    take_settings(options, settings);
    options.frontend = &window_frontend;
    options.line.clock = desktop.clock;
    options.line.port_backend = desktop.port_backend;
    const std::string device = options.line.chosen_device();
    options.line.settings_notices =
        device != desktop.demo_device && desktop.settings_told.insert(device).second;
    return options;
}
