#include "desktop_transfers.h"

#include "desktop.h"
#include "window_frontend.h"

TransferOptions desktop_transfer_options() {
    TransferOptions options;
    take_settings(options, settings);
    options.frontend = &window_frontend;
    options.line.clock = desktop.clock;
    options.line.port_backend = desktop.port_backend;
    return options;
}
