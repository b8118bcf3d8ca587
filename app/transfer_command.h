#pragma once

#include "commands.h"
#include "transfer_options.h"

using TransferDriver = ResultCode (*)(TransferContext& ctx);

// The part that Send and Receive share once the file is prepared: the Transmitting dialog, the
// port and the timer around one run of the driver. The transfer's result goes into last_result.
void run_transfer(TransferContext& ctx, TransferDriver driver, TransferView& view);

// The same on a port that stays open from one transfer to the next (the receive loop's): no view,
// no open and no close.
void run_on_open_port(TransferContext& ctx, TransferDriver driver);
