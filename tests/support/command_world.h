#pragma once

#include "app/transfer_command.h"
#include "base/frontend.h"
#include "serial/clock.h"
#include "serial/port.h"
#include "settings/settings.h"

// What a test of a command starts from: the built-in settings with verbose 1 (the log without
// the trace), a fresh command state, and its clock, port (nullptr: none) and front end installed.
inline void enter_command_world(Clock& clock, PortBackend* port, Frontend& front) {
    settings = ProgramSettings{};
    settings.verbose = 1;
    reset_command_state();
    set_clock(&clock);
    set_port_backend(port);
    set_frontend(&front);
}

// Takes them out again, so that the next test finds nothing of this one.
inline void leave_command_world() {
    set_frontend(nullptr);
    set_port_backend(nullptr);
    set_clock(nullptr);
    reset_command_state();
}
