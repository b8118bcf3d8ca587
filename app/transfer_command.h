#pragma once

#include "commands.h"

// The part that Send and Receive share once the file is prepared: the Transmitting dialog,
// the port and the timer around one run of the driver, then the one result line.
ResultCode run_transfer(ResultCode (*driver)(), TransferView& view);

// The same on a port that stays open from one transfer to the next (the receive loop's): no view,
// no open and no close.
ResultCode run_on_open_port(ResultCode (*driver)());

// Gives every subsystem's program-wide state its start values: each command begins afresh.
void reset_command_state();
