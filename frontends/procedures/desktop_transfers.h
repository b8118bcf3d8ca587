#pragma once

#include "app/transfer_options.h"

// What the desktop program's transfers use: the settings of the run, the window as their front
// end, and the desktop's clock and device (desktop.h).
TransferOptions desktop_transfer_options();
