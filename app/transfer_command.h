#pragma once

#include "commands.h"

// The part that Send and Receive share once the file is prepared: the Transmitting dialog,
// the port and the timer around one run of the driver, then the one result line.
ResultCode run_transfer(ResultCode (*driver)(), TransferView& view);

// Gives every subsystem's program-wide state its start values: each command begins afresh.
void reset_command_state();
