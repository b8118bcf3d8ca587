#pragma once

#include "app/transfer_options.h"
#include "base/frontend.h"
#include "serial/clock.h"
#include "serial/port_backend.h"
#include "settings/settings.h"

// What a test of a command starts from: the built-in settings with verbose 1 (the log without
// the trace), and as the options of its transfers the test's clock, port (nullptr: none) and
// front end.
inline TransferOptions command_world(Clock& clock, PortBackend* port, Frontend& front) {
    settings = ProgramSettings{};
    settings.verbose = 1;
    TransferOptions options;
    take_settings(options, settings);
    options.frontend = &front;
    options.line.clock = &clock;
    options.line.port_backend = port;
    return options;
}
