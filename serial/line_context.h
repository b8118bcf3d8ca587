#pragma once

#include <array>
#include <string>

#include "base/base_context.h"
#include "clock.h"
#include "dispatch.h"
#include "port.h"
#include "settings/program_settings.h"
#include "timer.h"
#include "transfer_limit.h"

// What a transfer's line was given by the command that made its context.
struct LineOptions {
    // The device each of COM1..COM4 stands for, as the settings name them (a device path, COMn,
    // or a network port's URL); comm.port_index chooses one.
    std::array<std::string, PORT_COUNT> port_devices = default_port_devices;
    // The settings file they were read from, named in the cause of one that names no port;
    // empty where none was read.
    std::string settings_path;
    CommSettings comm;       // the line settings and the text checks (BCC, serial numbers)
    Millis time_limit = -1;  // the longest the transfer may take, -1 for no limit
    // Whether what the port tells of its line settings is shown (a raw TCP port cannot set them):
    // a command tells it once for several transfers, and never of a line of its own making.
    bool settings_notices = true;
    Clock* clock = &monotonic_clock();
    // The tests' seams: the device's backend instead of the one its name calls for (the
    // in-memory pair), and a system that has no timer left.
    PortBackend* port_backend = nullptr;
    bool timer_available = true;

    // The device of the chosen port; empty when comm.port_index chooses none.
    std::string chosen_device() const {
        return comm.port_index >= 0 && comm.port_index < PORT_COUNT
                   ? port_devices[static_cast<std::size_t>(comm.port_index)]
                   : std::string();
    }
};

// The serial line's part of a transfer's context: the port, its one time-out timer, the pacing of
// the waits and the time limit, over the clock the transfer was given. Only the transfer's own
// thread touches it, from the calls of serial/ and the layers above.
struct LineContext : BaseContext {
    LineOptions line;

    PortState port;
    TimerState timer;
    DispatchState dispatch;
    TransferLimit transfer_limit;
};
