#pragma once

#include "terminal/exchange.h"

// The receive role with a file of its own to offer: a PC that calls (ENQ) within the wait is
// received from; to a PC that stays silent, as one that waits to receive does, the terminal
// sends its file. Both roles must be configured (receiver_configure, sender_configure).
void offer_configure(Millis wait_ms);
extern const Role offer_role;
